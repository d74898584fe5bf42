// @ts-check
// Money and quantities as the till types them. Money is integer centavos,
// quantities are integer units ("un") or integer grams ("kg"): no float ever
// reaches a total.

/** The largest amount a field accepts: R$ 10.000.000,00. */
export const MAX_MONEY_CENTS = 1_000_000_000;
/** The heaviest weighing the till accepts (a scale's usual range). */
export const MAX_WEIGHT_GRAMS = 50_000;
/** The most units of one product a scan line may ask for. */
export const MAX_UNITS = 999;

const SPACES = /[\s\u00a0\u202f]+/g;
// "1.234,56" / "1234,56" / "1234,5" / "1.234" / "1234"
const COMMA_DECIMAL = /^(\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d{1,2}))?$/;
// "1234.56" / "1234.5": a dot followed by one or two digits is a decimal point
const DOT_DECIMAL = /^(\d+)\.(\d{1,2})$/;

/**
 * Centavos of a typed amount ("12,50", "12.50", "R$ 1.234,56", "7"), or null
 * for anything else (negative, more than two decimals, mixed separators that
 * do not read as Brazilian money, above MAX_MONEY_CENTS).
 * @param {string} text
 * @returns {number | null}
 */
export function parseMoney(text) {
  if (typeof text !== 'string' || text.length > 40) return null;
  const compact = text.replace(SPACES, '').replace(/^R\$/i, '');
  const match = DOT_DECIMAL.exec(compact) ?? COMMA_DECIMAL.exec(compact);
  if (!match) return null;
  const whole = (match[1] ?? '').replace(/\./g, '');
  const fraction = (match[2] ?? '').padEnd(2, '0');
  if (whole.length > 12) return null;
  const cents = Number(whole) * 100 + Number(fraction);
  return Number.isSafeInteger(cents) && cents <= MAX_MONEY_CENTS ? cents : null;
}

/**
 * "R$ 1.234,56" ("-R$ 0,50" for a negative amount), always with a plain space.
 * @param {number} centavos a safe integer
 * @returns {string}
 */
export function formatMoney(centavos) {
  if (!Number.isSafeInteger(centavos)) throw new RangeError(`valor em centavos inválido: ${centavos}`);
  const sign = centavos < 0 ? '-' : '';
  const absolute = Math.abs(centavos);
  const whole = String(Math.floor(absolute / 100)).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  return `${sign}R$ ${whole},${String(absolute % 100).padStart(2, '0')}`;
}

/**
 * Grams of a weight typed in kilograms ("0,350", "0.35", "1", "1,2 kg"), or
 * null when it is not a weight, is zero, or is above MAX_WEIGHT_GRAMS.
 * @param {string} text
 * @returns {number | null}
 */
export function parseWeightGrams(text) {
  if (typeof text !== 'string' || text.length > 20) return null;
  const compact = text.replace(SPACES, '').replace(/kg$/i, '');
  const match = /^(\d{1,3})(?:[.,](\d{1,3}))?$/.exec(compact);
  if (!match) return null;
  const grams = Number(match[1]) * 1000 + Number((match[2] ?? '').padEnd(3, '0'));
  return grams > 0 && grams <= MAX_WEIGHT_GRAMS ? grams : null;
}

/**
 * "0,350 kg" for 350 g.
 * @param {number} grams
 * @returns {string}
 */
export function formatWeight(grams) {
  if (!Number.isSafeInteger(grams) || grams < 0) throw new RangeError(`peso inválido: ${grams}`);
  return `${Math.floor(grams / 1000)},${String(grams % 1000).padStart(3, '0')} kg`;
}

const CODE = /^[0-9A-Za-z][0-9A-Za-z._-]{0,31}$/;

/**
 * One line typed or scanned into the code field: "1001", "7891000100103"
 * (quantity 1) or "3*1001" (three units). Null for anything else, including a
 * quantity of 0 or above MAX_UNITS.
 * @param {string} text
 * @returns {{ quantity: number; code: string } | null}
 */
export function parseScanLine(text) {
  if (typeof text !== 'string' || text.length > 48) return null;
  const trimmed = text.trim();
  const star = trimmed.indexOf('*');
  if (star < 0) return CODE.test(trimmed) ? { quantity: 1, code: trimmed } : null;
  const count = trimmed.slice(0, star).trim();
  const code = trimmed.slice(star + 1).trim();
  if (!/^\d{1,3}$/.test(count) || !CODE.test(code)) return null;
  const quantity = Number(count);
  return quantity >= 1 && quantity <= MAX_UNITS ? { quantity, code } : null;
}

/**
 * The check digit of the twelve first digits of an EAN-13.
 * @param {string} first12
 * @returns {number}
 */
export function ean13CheckDigit(first12) {
  if (!/^\d{12}$/.test(first12)) throw new RangeError(`EAN-13 precisa de 12 dígitos antes do verificador: ${first12}`);
  let sum = 0;
  for (let i = 0; i < 12; i += 1) sum += Number(first12[i]) * (i % 2 === 0 ? 1 : 3);
  return (10 - (sum % 10)) % 10;
}

/**
 * Thirteen digits whose last one is the check digit of the others.
 * @param {string} code
 * @returns {boolean}
 */
export function isValidEan13(code) {
  return typeof code === 'string' && /^\d{13}$/.test(code) && ean13CheckDigit(code.slice(0, 12)) === Number(code[12]);
}
