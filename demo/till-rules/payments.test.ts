import { describe, expect, it } from 'vitest';

import type { Payment } from './index.mjs';
import { settlePayments } from './payments.mjs';

const cash = (amountCents: number): Payment => ({ method: 'dinheiro', amountCents });
const card = (amountCents: number): Payment => ({ method: 'cartao', amountCents });
const pix = (amountCents: number): Payment => ({ method: 'pix', amountCents });

describe('settling a sale', () => {
  it.each([
    ['nothing paid yet', 1290, [], { paidCents: 0, remainingCents: 1290, changeCents: 0, covered: false }],
    ['exact cash', 1290, [cash(1290)], { paidCents: 1290, remainingCents: 0, changeCents: 0, covered: true }],
    ['cash with change', 1290, [cash(2000)], { paidCents: 2000, remainingCents: 0, changeCents: 710, covered: true }],
    ['card then cash with change', 4350, [card(3000), cash(2000)], { paidCents: 5000, remainingCents: 0, changeCents: 650, covered: true }],
    ['pix and card split', 1000, [pix(400), card(600)], { paidCents: 1000, remainingCents: 0, changeCents: 0, covered: true }],
    ['partial cash', 1000, [cash(500)], { paidCents: 500, remainingCents: 500, changeCents: 0, covered: false }],
    ['a sale of zero', 0, [], { paidCents: 0, remainingCents: 0, changeCents: 0, covered: true }],
  ])('%s', (_name, total, payments, settlement) => {
    expect(settlePayments(total, payments)).toEqual(settlement);
  });

  it.each([
    ['card above the total', 1000, [card(1001)], 'Valor em cartão maior que o restante da venda'],
    ['pix after cash covered it', 1000, [cash(1000), pix(1)], 'Valor em pix maior que o restante da venda'],
    ['a zero payment', 1000, [cash(0)], 'Valor de pagamento inválido'],
    ['a fraction of a centavo', 1000, [cash(10.5)], 'Valor de pagamento inválido'],
    ['an unknown method', 1000, [{ method: 'cheque', amountCents: 1000 }], 'Forma de pagamento desconhecida'],
    ['a negative total', -1, [], 'Total da venda inválido'],
  ])('refuses %s', (_name, total, payments, error) => {
    expect(settlePayments(total, payments as Payment[])).toEqual({ error });
  });
});
