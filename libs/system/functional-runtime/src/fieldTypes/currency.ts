import { formatPtBrNumber } from './numbers';

const WELL_FORMED_CODE = /^[A-Za-z]{3}$/;

const formatters = new Map<string, Intl.NumberFormat>();

/**
 * An amount in a currency for pt-BR: symbol, no-break space, amount with the
 * currency's minor digits ("R$ 1.234,56", "US$ 1.234,56"); a well-formed code
 * without a symbol shows the code ("ABC 1.234,57"). Null for a code that is
 * not three letters, which callers render their own way.
 */
export function formatCurrencyAmount(amount: number, code: string): string | null {
  if (!WELL_FORMED_CODE.test(code)) return null;
  const upper = code.toUpperCase();
  let formatter = formatters.get(upper);
  if (!formatter) {
    try {
      formatter = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: upper, signDisplay: 'negative' });
    } catch {
      return null;
    }
    formatters.set(upper, formatter);
  }
  return formatter.format(amount);
}

/** The amount with exactly two fraction digits, no currency. */
export function formatPlainAmount(amount: number): string {
  return formatPtBrNumber(amount, 2, 2);
}
