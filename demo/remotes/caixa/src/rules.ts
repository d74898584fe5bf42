// The till's rules are the ones the back end prices with: one source for both.
import { promotionRuleProblem, type Product, type PromotionRule } from '../../../till-rules/index.mjs';

export {
  createPricer,
  formatMoney,
  formatWeight,
  parseMoney,
  parseScanLine,
  parseWeightGrams,
  pixPayload,
  priceSale,
  settlePayments,
  verifySupervisorCode,
} from '../../../till-rules/index.mjs';
export type { Payment, PaymentMethod, PricedLine, PricedSale, Product, PromotionRule, SaleItem, Settlement, SupervisorHash } from '../../../till-rules/index.mjs';

const CODE = /^[0-9A-Za-z][0-9A-Za-z._-]{0,31}$/;

/** A product as the catalogue sends it; anything else is left out of the till. */
export function isProduct(value: unknown): value is Product {
  const v = value as Partial<Product> | null;
  return (
    typeof v?.code === 'string' &&
    CODE.test(v.code) &&
    (v.barcode === null || (typeof v.barcode === 'string' && /^\d{8,14}$/.test(v.barcode))) &&
    typeof v.name === 'string' &&
    v.name.length > 0 &&
    v.name.length <= 80 &&
    typeof v.category === 'string' &&
    (v.unit === 'un' || v.unit === 'kg') &&
    Number.isSafeInteger(v.priceCents) &&
    (v.priceCents ?? 0) > 0 &&
    typeof v.active === 'boolean'
  );
}

export function isPromotionRule(value: unknown): value is PromotionRule {
  return promotionRuleProblem(value) === null;
}
