/** The bakery's prices by SKU, as the back end totals a sale. */
export declare const BAKERY_PRICES: Readonly<Record<string, { name: string; priceCents: number }>>;
