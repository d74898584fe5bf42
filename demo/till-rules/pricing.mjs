// @ts-check
// The price of a sale: line by line from the catalogue, then the promotions.
// The till shows what this computes and the back end recomputes every
// delivered sale with it, so both agree to the centavo.
//
// Rounding, written down once:
// - a weighed line costs price per kg × grams / 1000, rounded half up to the centavo;
// - combos come first, in the order the rules are listed: each takes whole sets
//   of units from the lines in sale order, as many sets as the sale holds; a
//   unit belongs to at most one combo;
// - a combo's discount (its regular price − its price, per set) is shared among
//   the lines that gave units, in proportion to the regular price of those
//   units, rounded down; the centavos left go one each to the lines with the
//   largest remainders (ties: the earlier line);
// - then each line's units that no combo took get the best percentage off its
//   category whose window is open (ties: the earlier rule), rounded half up on
//   the line's value;
// - the sale's figures are the sums of its lines.
import { MAX_UNITS, MAX_WEIGHT_GRAMS } from './money.mjs';

/** @typedef {import('./types.mjs').Product} Product */
/** @typedef {import('./types.mjs').PromotionRule} PromotionRule */
/** @typedef {import('./types.mjs').TimeWindow} TimeWindow */
/** @typedef {import('./types.mjs').PricedLine} PricedLine */
/** @typedef {import('./types.mjs').PricedSale} PricedSale */

/** The most lines one sale may have. */
export const MAX_SALE_LINES = 200;
/** Brasília time, where the windows of the demo's rules are read. */
export const DEFAULT_UTC_OFFSET_MINUTES = -180;

const HH_MM = /^([01]\d|2[0-3]):([0-5]\d)$/;

/** @param {string} text */
const minutesOf = (text) => {
  const match = HH_MM.exec(text);
  return match ? Number(match[1]) * 60 + Number(match[2]) : null;
};

/**
 * A line's price before promotions.
 * @param {Product} product
 * @param {number} quantity units, or grams for "kg"
 * @returns {number}
 */
export function lineGross(product, quantity) {
  const gross = product.unit === 'kg' ? Math.floor((product.priceCents * quantity + 500) / 1000) : product.priceCents * quantity;
  if (!Number.isSafeInteger(gross)) throw new RangeError(`valor fora dos limites para ${product.code}`);
  return gross;
}

/**
 * Whether `at` falls inside the window (always, without one). A window whose
 * end comes before its start runs across midnight.
 * @param {TimeWindow | undefined} window
 * @param {Date} at
 * @returns {boolean}
 */
export function isWindowOpen(window, at) {
  if (!window) return true;
  const from = minutesOf(window.from);
  const to = minutesOf(window.to);
  if (from === null || to === null) return false;
  const local = new Date(at.getTime() + (window.utcOffsetMinutes ?? DEFAULT_UTC_OFFSET_MINUTES) * 60_000);
  if (window.weekdays && !window.weekdays.includes(local.getUTCDay())) return false;
  const minute = local.getUTCHours() * 60 + local.getUTCMinutes();
  return from <= to ? minute >= from && minute < to : minute >= from || minute < to;
}

/**
 * What is wrong with a rule, in Portuguese, or null for a rule that can be applied.
 * @param {unknown} rule
 * @returns {string | null}
 */
export function promotionRuleProblem(rule) {
  if (typeof rule !== 'object' || rule === null) return 'regra de promoção inválida';
  const candidate = /** @type {Record<string, unknown>} */ (rule);
  if (typeof candidate.id !== 'string' || !/^[\w.-]{1,40}$/.test(candidate.id)) return 'regra sem identificador válido';
  if (typeof candidate.label !== 'string' || candidate.label.trim() === '' || candidate.label.length > 80) return `regra ${candidate.id} sem rótulo`;
  if (candidate.window !== undefined) {
    const window = /** @type {Record<string, unknown> | null} */ (candidate.window);
    if (typeof window !== 'object' || window === null) return `janela inválida na regra ${candidate.id}`;
    if (typeof window.from !== 'string' || typeof window.to !== 'string' || minutesOf(window.from) === null || minutesOf(window.to) === null) {
      return `horário inválido na regra ${candidate.id} (use HH:MM)`;
    }
    if (window.weekdays !== undefined && (!Array.isArray(window.weekdays) || !window.weekdays.every((day) => Number.isInteger(day) && day >= 0 && day <= 6))) {
      return `dias da semana inválidos na regra ${candidate.id}`;
    }
    if (window.utcOffsetMinutes !== undefined && (!Number.isInteger(window.utcOffsetMinutes) || Math.abs(Number(window.utcOffsetMinutes)) > 14 * 60)) {
      return `fuso inválido na regra ${candidate.id}`;
    }
  }
  if (candidate.kind === 'combo') {
    const { items, priceCents } = candidate;
    if (!Array.isArray(items) || items.length === 0 || items.length > 20) return `combo ${candidate.id} sem itens`;
    for (const item of items) {
      if (typeof item?.code !== 'string' || !Number.isInteger(item?.quantity) || item.quantity < 1 || item.quantity > MAX_UNITS) {
        return `item inválido no combo ${candidate.id}`;
      }
    }
    if (!Number.isSafeInteger(priceCents) || Number(priceCents) <= 0) return `preço inválido no combo ${candidate.id}`;
    return null;
  }
  if (candidate.kind === 'category-percent') {
    if (typeof candidate.category !== 'string' || candidate.category === '') return `regra ${candidate.id} sem categoria`;
    if (!Number.isInteger(candidate.percent) || Number(candidate.percent) < 1 || Number(candidate.percent) > 100) {
      return `percentual inválido na regra ${candidate.id} (1 a 100)`;
    }
    return null;
  }
  return `tipo de promoção desconhecido na regra ${candidate.id}`;
}

/**
 * Shares `discount` among `weights` in proportion, rounded down, the rest one
 * centavo each to the largest remainders (ties: the earlier index).
 * @param {number} discount
 * @param {number[]} weights
 * @returns {number[]}
 */
function allocate(discount, weights) {
  const total = weights.reduce((sum, weight) => sum + weight, 0);
  const shares = weights.map((weight) => Math.floor((discount * weight) / total));
  let left = discount - shares.reduce((sum, share) => sum + share, 0);
  const order = weights
    .map((weight, index) => ({ index, remainder: (discount * weight) % total }))
    .filter((entry) => weights[entry.index] > 0)
    .sort((a, b) => b.remainder - a.remainder || a.index - b.index);
  for (const { index } of order) {
    if (left === 0) break;
    shares[index] = (shares[index] ?? 0) + 1;
    left -= 1;
  }
  return shares;
}

/**
 * @param {number} quantity
 * @param {Product} product
 */
function quantityProblem(quantity, product) {
  const max = product.unit === 'kg' ? MAX_WEIGHT_GRAMS : MAX_UNITS;
  if (Number.isInteger(quantity) && quantity >= 1 && quantity <= max) return null;
  return product.unit === 'kg' ? `Peso inválido para ${product.name}` : `Quantidade inválida para ${product.name}`;
}

/**
 * Prices a sale. Lines stay in the order given (the same code may appear on
 * several lines); an unknown or inactive product, a bad quantity or too many
 * lines gives `{ error }` with the operator's message.
 * @param {ReadonlyArray<{ code: string; quantity: number }>} items
 * @param {ReadonlyArray<Product>} catalog
 * @param {ReadonlyArray<PromotionRule>} rules
 * @param {Date} at when the sale was made (promotion windows)
 * @returns {PricedSale | { error: string }}
 */
export function priceSale(items, catalog, rules, at) {
  return createPricer(catalog, rules)(items, at);
}

/**
 * `priceSale` over one catalogue and rule set, indexed once: a till prices its
 * sale again at every scan, and a catalogue of thousands of products would
 * otherwise be indexed each time. The pricer keeps what the catalogue and the
 * rules held when it was made; make a new one when they change.
 * @param {ReadonlyArray<Product>} catalog
 * @param {ReadonlyArray<PromotionRule>} rules
 * @returns {(items: ReadonlyArray<{ code: string; quantity: number }>, at: Date) => PricedSale | { error: string }}
 */
export function createPricer(catalog, rules) {
  /** @type {Map<string, Product>} */
  const byCode = new Map();
  for (const product of catalog) if (!byCode.has(product.code)) byCode.set(product.code, product);
  const valid = rules.filter((rule) => promotionRuleProblem(rule) === null);
  return (items, at) => priceWith(items, byCode, valid, at);
}

/**
 * @param {ReadonlyArray<{ code: string; quantity: number }>} items
 * @param {ReadonlyMap<string, Product>} byCode
 * @param {ReadonlyArray<PromotionRule>} rules rules without problems
 * @param {Date} at
 * @returns {PricedSale | { error: string }}
 */
function priceWith(items, byCode, rules, at) {
  if (!Array.isArray(items) || items.length === 0) return { error: 'Venda sem itens' };
  if (items.length > MAX_SALE_LINES) return { error: `Venda com mais de ${MAX_SALE_LINES} itens` };

  /** @type {Array<{ product: Product; quantity: number; gross: number; discount: number; taken: number; labels: string[] }>} */
  const lines = [];
  for (const item of items) {
    const code = typeof item?.code === 'string' ? item.code : String(item?.code ?? '');
    const product = byCode.get(code);
    if (!product) return { error: `Produto não encontrado: ${code.slice(0, 32)}` };
    if (!product.active) return { error: `Produto inativo: ${product.name}` };
    const problem = quantityProblem(item.quantity, product);
    if (problem) return { error: problem };
    lines.push({ product, quantity: item.quantity, gross: lineGross(product, item.quantity), discount: 0, taken: 0, labels: [] });
  }

  const open = rules.filter((rule) => isWindowOpen(rule.window, at));

  for (const rule of open) {
    if (rule.kind !== 'combo') continue;
    /** @type {Map<string, number>} units per set, by code */
    const wanted = new Map();
    for (const { code, quantity } of rule.items) wanted.set(code, (wanted.get(code) ?? 0) + quantity);
    const products = [...wanted.keys()].map((code) => byCode.get(code));
    if (products.some((product) => !product || product.unit !== 'un')) continue;
    let sets = Infinity;
    let regular = 0;
    for (const [code, perSet] of wanted) {
      const free = lines.filter((line) => line.product.code === code).reduce((sum, line) => sum + line.quantity - line.taken, 0);
      sets = Math.min(sets, Math.floor(free / perSet));
      regular += (byCode.get(code)?.priceCents ?? 0) * perSet;
    }
    if (sets === 0 || rule.priceCents >= regular) continue;
    const weights = lines.map(() => 0);
    for (const [code, perSet] of wanted) {
      let need = perSet * sets;
      lines.forEach((line, index) => {
        if (need === 0 || line.product.code !== code) return;
        const take = Math.min(need, line.quantity - line.taken);
        line.taken += take;
        need -= take;
        weights[index] = (weights[index] ?? 0) + take * line.product.priceCents;
      });
    }
    allocate(sets * (regular - rule.priceCents), weights).forEach((share, index) => {
      const line = lines[index];
      if (!line || share === 0) return;
      line.discount += share;
      line.labels.push(rule.label);
    });
  }

  for (const line of lines) {
    const rest = line.product.unit === 'kg' ? line.gross : (line.quantity - line.taken) * line.product.priceCents;
    if (rest === 0) continue;
    let best = 0;
    let label = '';
    for (const rule of open) {
      if (rule.kind !== 'category-percent' || rule.category !== line.product.category) continue;
      const discount = Math.floor((rest * rule.percent + 50) / 100);
      if (discount > best) {
        best = discount;
        label = rule.label;
      }
    }
    if (best > 0) {
      line.discount += best;
      line.labels.push(label);
    }
  }

  /** @type {PricedLine[]} */
  const priced = lines.map((line) => ({
    code: line.product.code,
    name: line.product.name,
    unit: line.product.unit,
    quantity: line.quantity,
    unitPriceCents: line.product.priceCents,
    grossCents: line.gross,
    discountCents: line.discount,
    totalCents: line.gross - line.discount,
    promotion: line.labels.length > 0 ? line.labels.join(' + ') : null,
  }));
  const grossCents = priced.reduce((sum, line) => sum + line.grossCents, 0);
  const discountCents = priced.reduce((sum, line) => sum + line.discountCents, 0);
  return { lines: priced, grossCents, discountCents, totalCents: grossCents - discountCents };
}
