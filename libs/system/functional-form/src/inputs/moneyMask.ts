/** 999 999 999 999 999 cents stays below the largest integer a double holds exactly. */
export const MAX_DIGITS = 15;

/** The cash-register reading: digits fill the amount from the cents leftwards. */
export function parseDigitsToAmount(text: string): number | null {
  let digits = text.replace(/\D/g, '');
  digits = digits.replace(/^0+(?=\d)/, '');
  digits = digits.slice(0, MAX_DIGITS);
  if (digits === '') return null;
  return Number(digits) / 100;
}

const PT_BR_AMOUNT = new Intl.NumberFormat('pt-BR', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

export function formatMaskedAmount(amount: number | null): string {
  return amount === null || !Number.isFinite(amount) ? '' : PT_BR_AMOUNT.format(amount);
}
