// @ts-check
// The till's rules, shared by the till remote and the demo back end: pure
// functions over integer centavos, grams and units. No I/O.

/** @typedef {import('./types.mjs').Product} Product */
/** @typedef {import('./types.mjs').PromotionRule} PromotionRule */
/** @typedef {import('./types.mjs').ComboRule} ComboRule */
/** @typedef {import('./types.mjs').CategoryPercentRule} CategoryPercentRule */
/** @typedef {import('./types.mjs').TimeWindow} TimeWindow */
/** @typedef {import('./types.mjs').SaleItem} SaleItem */
/** @typedef {import('./types.mjs').PricedLine} PricedLine */
/** @typedef {import('./types.mjs').PricedSale} PricedSale */
/** @typedef {import('./types.mjs').PaymentMethod} PaymentMethod */
/** @typedef {import('./types.mjs').Payment} Payment */
/** @typedef {import('./types.mjs').Settlement} Settlement */
/** @typedef {import('./supervisor.mjs').SupervisorHash} SupervisorHash */

export { MAX_MONEY_CENTS, MAX_UNITS, MAX_WEIGHT_GRAMS, ean13CheckDigit, formatMoney, formatWeight, isValidEan13, parseMoney, parseScanLine, parseWeightGrams } from './money.mjs';
export { DEFAULT_UTC_OFFSET_MINUTES, MAX_SALE_LINES, createPricer, isWindowOpen, lineGross, priceSale, promotionRuleProblem } from './pricing.mjs';
export { MAX_PAYMENTS, PAYMENT_METHOD_LABELS, settlePayments } from './payments.mjs';
export { crc16, pixPayload } from './pix.mjs';
export { SUPERVISOR_HASH_ITERATIONS, hashSupervisorCode, verifySupervisorCode } from './supervisor.mjs';
