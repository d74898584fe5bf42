// @ts-check
// Paying a sale, possibly split across methods. Payments are taken in the
// order given: card and PIX charge an exact amount, so neither may exceed
// what is still owed when it comes; only cash can be more, and the excess is
// the change.
import { MAX_MONEY_CENTS } from './money.mjs';

/** @typedef {import('./types.mjs').Payment} Payment */
/** @typedef {import('./types.mjs').Settlement} Settlement */

/** The most payment lines one sale may have. */
export const MAX_PAYMENTS = 20;

export const PAYMENT_METHOD_LABELS = Object.freeze({ dinheiro: 'Dinheiro', cartao: 'Cartão', pix: 'PIX' });

/**
 * @param {number} totalCents
 * @param {ReadonlyArray<Payment>} payments
 * @returns {Settlement | { error: string }}
 */
export function settlePayments(totalCents, payments) {
  if (!Number.isSafeInteger(totalCents) || totalCents < 0) return { error: 'Total da venda inválido' };
  if (!Array.isArray(payments)) return { error: 'Pagamentos inválidos' };
  /** @type {ReadonlyArray<Payment>} */
  const lines = payments;
  if (lines.length > MAX_PAYMENTS) return { error: `No máximo ${MAX_PAYMENTS} pagamentos por venda` };
  let paid = 0;
  for (const payment of lines) {
    const method = payment?.method;
    if (method !== 'dinheiro' && method !== 'cartao' && method !== 'pix') return { error: 'Forma de pagamento desconhecida' };
    const amount = payment.amountCents;
    if (!Number.isSafeInteger(amount) || amount <= 0 || amount > MAX_MONEY_CENTS) return { error: 'Valor de pagamento inválido' };
    const remaining = Math.max(0, totalCents - paid);
    if (method !== 'dinheiro' && amount > remaining) {
      return { error: `Valor em ${PAYMENT_METHOD_LABELS[method].toLowerCase()} maior que o restante da venda` };
    }
    paid += amount;
  }
  return {
    paidCents: paid,
    remainingCents: Math.max(0, totalCents - paid),
    changeCents: Math.max(0, paid - totalCents),
    covered: paid >= totalCents,
  };
}
