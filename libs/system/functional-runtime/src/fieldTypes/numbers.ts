/**
 * Numeric text is a plain decimal: an optional sign, digits, an optional "."
 * fraction with digits, an optional exponent. A comma is never a decimal
 * separator ("12,5" is not numeric), and ".5", "5.", "0x10", "Infinity" and
 * "1_000" are refused. The value must be finite ("1e400" is refused: JSON
 * would carry it as null), and text with a non-zero digit that would
 * underflow to zero ("1e-400") is refused too, so that no accepted text loses
 * its value on the way to the back end.
 */
const NUMERIC_TEXT = /^[+-]?(\d+)(?:\.(\d+))?(?:[eE][+-]?\d+)?$/;

/** The number of a numeric value, or null: finite numbers and numeric text. */
export function readNumeric(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string') return null;
  const text = value.trim();
  const match = NUMERIC_TEXT.exec(text);
  if (!match) return null;
  const number = Number(text);
  if (!Number.isFinite(number)) return null;
  if (number === 0 && /[1-9]/.test(`${match[1]}${match[2] ?? ''}`)) return null;
  return number;
}

export function isNumeric(value: unknown): boolean {
  return readNumeric(value) !== null;
}

/** The leading decimal number of a text ("12abc" → 12), or null. */
export function readLeadingNumber(text: string): number | null {
  const match = /^\s*[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?/.exec(text);
  if (!match) return null;
  const number = Number(match[0]);
  return Number.isFinite(number) ? number : null;
}

const formatters = new Map<string, Intl.NumberFormat>();

function ptBrFormatter(minFraction: number, maxFraction: number): Intl.NumberFormat {
  const key = `${minFraction}:${maxFraction}`;
  let formatter = formatters.get(key);
  if (!formatter) {
    // Intl rounds half away from zero on the shortest decimal form of the
    // double (1.0005 → "1,001"), and "negative" keeps "-0" off the screen.
    formatter = new Intl.NumberFormat('pt-BR', {
      minimumFractionDigits: minFraction,
      maximumFractionDigits: maxFraction,
      roundingMode: 'halfExpand',
      signDisplay: 'negative',
      useGrouping: 'always',
    });
    formatters.set(key, formatter);
  }
  return formatter;
}

/** pt-BR text of a number: "." between thousands, "," before the fraction. */
export function formatPtBrNumber(value: number, minFraction: number, maxFraction: number): string {
  return ptBrFormatter(minFraction, maxFraction).format(value);
}
