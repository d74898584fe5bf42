import { createPricer, type PricedSale, type Product, type PromotionRule, type SaleItem } from './rules';

export interface CatalogIndex {
  /** The product with this code, else the first with this barcode (a code wins over a barcode). */
  find(code: string): Product | undefined;
  price(items: readonly SaleItem[], at: Date): PricedSale | { error: string };
}

/**
 * The till's catalogue and rules indexed once, not at every scan: the index is made again only when the till gets
 * another catalogue or rule set (they are replaced whole, never changed in place).
 */
export function catalogIndexer(): (catalog: readonly Product[], rules: readonly PromotionRule[]) => CatalogIndex {
  let last: { catalog: readonly Product[]; rules: readonly PromotionRule[]; index: CatalogIndex } | null = null;
  return (catalog, rules) => {
    if (last?.catalog === catalog && last.rules === rules) return last.index;
    const byCode = new Map<string, Product>();
    const byBarcode = new Map<string, Product>();
    for (const product of catalog) {
      if (!byCode.has(product.code)) byCode.set(product.code, product);
      if (product.barcode !== null && !byBarcode.has(product.barcode)) byBarcode.set(product.barcode, product);
    }
    const index: CatalogIndex = { find: (code) => byCode.get(code) ?? byBarcode.get(code), price: createPricer(catalog, rules) };
    last = { catalog, rules, index };
    return index;
  };
}
