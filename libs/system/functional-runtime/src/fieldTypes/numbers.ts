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

// "1.234,56" and "12,5": a comma before the fraction, dots only between groups of three.
const PT_BR_DECIMAL = /^([+-]?)(\d{1,3}(?:\.\d{3})+|\d+),(\d+)$/;
// "1.234.567": two or more thousands dots and no fraction. A single dot ("1.234") stays the canonical decimal point.
const PT_BR_GROUPED_INTEGER = /^([+-]?)(\d{1,3}(?:\.\d{3}){2,})$/;

/**
 * The canonical text ("1234.56") of a number as an operator types it in
 * Brazil ("1.234,56", "12,50", "1.234.567") or as the back end writes it
 * ("12.5", "-3e2"); null when it is neither. The digits are kept as typed,
 * so that a decimal loses no precision on the way.
 */
export function canonicalNumericText(value: string): string | null {
  const text = value.trim();
  const decimal = PT_BR_DECIMAL.exec(text);
  const grouped = decimal ? null : PT_BR_GROUPED_INTEGER.exec(text);
  let canonical = text;
  if (decimal) canonical = `${decimal[1]}${decimal[2]!.replace(/\./g, '')}.${decimal[3]}`;
  else if (grouped) canonical = `${grouped[1]}${grouped[2]!.replace(/\./g, '')}`;
  return readNumeric(canonical) === null ? null : canonical;
}

/** The number of a finite number, or of text `canonicalNumericText` reads; else null. */
export function readNumericInput(value: unknown): number | null {
  if (typeof value !== 'string') return readNumeric(value);
  const canonical = canonicalNumericText(value);
  return canonical === null ? null : readNumeric(canonical);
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
