// @ts-check
// The till's shared shapes, as JSDoc types (exported through the generated declarations).

/**
 * A product of the catalogue. For "kg" the price is per kilogram and a
 * quantity is grams; for "un" a quantity is units.
 * @typedef {{
 *   code: string;
 *   barcode: string | null;
 *   name: string;
 *   category: string;
 *   unit: 'un' | 'kg';
 *   priceCents: number;
 *   active: boolean;
 * }} Product
 */

/**
 * A daily window in the shop's local time: from "HH:MM" (inclusive) to
 * "HH:MM" (exclusive), on some weekdays (0 Sunday … 6 Saturday; all when
 * absent). `utcOffsetMinutes` is the shop's offset from UTC (Brasília, -180,
 * when absent), so a terminal and the back end read the same local time.
 * @typedef {{ from: string; to: string; weekdays?: number[]; utcOffsetMinutes?: number }} TimeWindow
 */

/**
 * A set of products sold together for one price ("Café coado + pão de queijo
 * por R$ 7,90"); applies as many times as the sale holds the whole set.
 * @typedef {{
 *   kind: 'combo';
 *   id: string;
 *   label: string;
 *   items: Array<{ code: string; quantity: number }>;
 *   priceCents: number;
 *   window?: TimeWindow;
 * }} ComboRule
 */

/**
 * A percentage off every product of a category (whole percent, 1–100).
 * @typedef {{
 *   kind: 'category-percent';
 *   id: string;
 *   label: string;
 *   category: string;
 *   percent: number;
 *   window?: TimeWindow;
 * }} CategoryPercentRule
 */

/** @typedef {ComboRule | CategoryPercentRule} PromotionRule */

/** @typedef {{ code: string; quantity: number }} SaleItem */

/**
 * @typedef {{
 *   code: string;
 *   name: string;
 *   unit: 'un' | 'kg';
 *   quantity: number;
 *   unitPriceCents: number;
 *   grossCents: number;
 *   discountCents: number;
 *   totalCents: number;
 *   promotion: string | null;
 * }} PricedLine
 */

/** @typedef {{ lines: PricedLine[]; grossCents: number; discountCents: number; totalCents: number }} PricedSale */

/** @typedef {'dinheiro' | 'cartao' | 'pix'} PaymentMethod */

/** @typedef {{ method: PaymentMethod; amountCents: number }} Payment */

/** @typedef {{ paidCents: number; remainingCents: number; changeCents: number; covered: boolean }} Settlement */

export {};
