// @ts-check
// The catalogue as it was: every change of what prices a sale (price, unit,
// category, active) is kept with its time, so that a sale made offline before
// a price change is priced on delivery with the prices the customer paid, the
// same way a sale names the promotion rules it was made under. The history is
// bounded: changes older than a sale may be (a week) go, and each product
// keeps its latest changes only.

/** @typedef {import('../../till-rules/index.mjs').Product} Product */
/**
 * One change: the product as it was until `at`.
 * @typedef {{ code: string; at: string; before: Product }} PriceChange
 */

/** Older changes cannot matter: a sale older than a week is refused anyway (a day more for clock drift). */
export const PRICE_HISTORY_MS = 8 * 24 * 60 * 60 * 1000;
/** Changes kept per product; an older sale prices with the oldest price kept. */
export const MAX_CHANGES_PER_PRODUCT = 50;
/** Changes kept in all. */
export const MAX_CHANGES = 20_000;

/**
 * Whether going from `before` to `after` changes how a sale is priced.
 * @param {Product} before
 * @param {Product} after
 */
export const changesPricing = (before, after) =>
  before.priceCents !== after.priceCents || before.unit !== after.unit || before.category !== after.category || before.active !== after.active;

/**
 * The history with the change from `before` made at `at`, trimmed to its bounds as of `now`.
 * @param {readonly PriceChange[]} history oldest first
 * @param {Product} before
 * @param {Date} at
 * @param {number} now
 * @returns {PriceChange[]}
 */
export function withChange(history, before, at, now) {
  const oldest = now - PRICE_HISTORY_MS;
  const kept = [...history, { code: before.code, at: at.toISOString(), before: { ...before } }].filter((change) => Date.parse(change.at) >= oldest);
  /** @type {Map<string, number>} */
  const perProduct = new Map();
  // Newest first, so that the bounds drop the oldest.
  const trimmed = [];
  for (let index = kept.length - 1; index >= 0 && trimmed.length < MAX_CHANGES; index -= 1) {
    const change = /** @type {PriceChange} */ (kept[index]);
    const count = perProduct.get(change.code) ?? 0;
    if (count >= MAX_CHANGES_PER_PRODUCT) continue;
    perProduct.set(change.code, count + 1);
    trimmed.push(change);
  }
  return trimmed.reverse();
}

/**
 * The catalogue as it was at `at`: each product as the first change after `at` found it, or as it is now.
 * @param {readonly Product[]} products
 * @param {readonly PriceChange[]} history oldest first
 * @param {Date} at
 * @returns {Product[]}
 */
export function catalogAt(products, history, at) {
  const time = at.getTime();
  /** @type {Map<string, Product>} */
  const then = new Map();
  for (const change of history) {
    if (Date.parse(change.at) > time && !then.has(change.code)) then.set(change.code, change.before);
  }
  if (then.size === 0) return [...products];
  return products.map((product) => then.get(product.code) ?? product);
}

/**
 * The stored history, or none when what was stored does not look like one.
 * @param {unknown} value
 * @returns {PriceChange[]}
 */
export function reviveHistory(value) {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (change) => typeof change?.code === 'string' && typeof change.at === 'string' && !Number.isNaN(Date.parse(change.at)) && typeof change.before?.code === 'string',
  );
}
