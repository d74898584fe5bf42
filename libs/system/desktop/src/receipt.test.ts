import { describe, expect, test } from 'vitest';

import { printerErrorOf } from './printer';
import { MAX_RECEIPT_PAYMENTS, receiptPaymentsOf, type Receipt } from './receipt';
import { encodeReceiptEscPos } from './receiptEscPos';
import { receiptHtml } from './receiptHtml';

const receipt: Receipt = {
  storeName: 'Padaria Pão Dourado',
  lines: [
    { description: 'Pão francês', quantity: 10, unitPriceCents: 90, totalCents: 900 },
    { description: 'Café com leite', quantity: 1, unitPriceCents: 650, totalCents: 650 },
  ],
  totalCents: 1550,
  payment: { method: 'dinheiro', paidCents: 2000, changeCents: 450 },
  reference: 'L-0001',
  saleNumber: 'V-42',
  issuedAt: new Date('2026-12-17T10:00:00Z'),
  qrCode: 'https://padaria.example/v/V-42',
  barcode: 'L-0001',
};

const has = (bytes: Uint8Array, ...sequence: number[]) => {
  outer: for (let i = 0; i + sequence.length <= bytes.length; i++) {
    for (let j = 0; j < sequence.length; j++) if (bytes[i + j] !== sequence[j]) continue outer;
    return true;
  }
  return false;
};
const ascii = (text: string) => [...text].map((c) => c.charCodeAt(0));

describe('receipt encoding', () => {
  test('ESC/POS: code page 860 for Portuguese, QR code, barcode, cut, and the drawer pulse only for cash', () => {
    const cash = encodeReceiptEscPos(receipt, { paperWidthMm: 80, openDrawer: true });
    expect(has(cash, 0x1b, 0x40)).toBe(true); // ESC @
    expect(has(cash, 0x1b, 0x74, 3)).toBe(true); // ESC t 3: code page 860
    expect(has(cash, ...ascii('P'), 0x84, ...ascii('o franc'), 0x88, ...ascii('s'))).toBe(true); // "Pão francês" in cp860
    expect(has(cash, 0x1d, 0x28, 0x6b)).toBe(true); // GS ( k: QR code
    expect(has(cash, 0x1d, 0x6b)).toBe(true); // GS k: barcode
    expect(has(cash, 0x1d, 0x56)).toBe(true); // GS V: cut
    expect(has(cash, 0x1b, 0x70, 0x00)).toBe(true); // ESC p 0: drawer pulse
    expect(has(cash, ...ascii('R$ 15,50'))).toBe(true);
    const card = encodeReceiptEscPos({ ...receipt, payment: { method: 'cartao' } }, { paperWidthMm: 58 });
    expect(has(card, 0x1b, 0x70)).toBe(false);
  });

  test('the narrow roll wraps to 32 columns', () => {
    // Rules are drawn with the code page's line character, one per column.
    const text = (width: 58 | 80) => new TextDecoder('latin1').decode(encodeReceiptEscPos(receipt, { paperWidthMm: width }));
    expect(text(58)).toMatch(/(^|[^\u00c4])\u00c4{32}[^\u00c4]/);
    expect(text(58)).not.toMatch(/\u00c4{33}/);
    expect(text(80)).toMatch(/(^|[^\u00c4])\u00c4{48}[^\u00c4]/);
  });

  test('the page form escapes what the till hands over and loads nothing', () => {
    const html = receiptHtml({ ...receipt, storeName: '<img src="https://x.example/a.png">' });
    expect(html).not.toContain('<img');
    expect(html).toContain('&lt;img');
    expect(html).not.toMatch(/<(img|link|script|iframe)\b/);
    expect(html).toContain('R$ 15,50');
  });
});

describe('payments on the receipt', () => {
  const { payment: _single, ...withoutPayment } = receipt;
  const split: Receipt = {
    ...withoutPayment,
    totalCents: 3647,
    payments: [
      { method: 'cartao', amountCents: 1000 },
      { method: 'pix', amountCents: 500 },
      { method: 'dinheiro', amountCents: 5000, changeCents: 2853 },
    ],
  };
  const latin1 = (bytes: Uint8Array) => new TextDecoder('latin1').decode(bytes);

  test('a split sale prints every payment in its order, the change under the cash, on both receipt forms', () => {
    const text = latin1(encodeReceiptEscPos(split, { paperWidthMm: 80 }));
    const at = (needle: string) => text.indexOf(needle);
    for (const needle of ['R$ 10,00', 'Pix', 'R$ 5,00', 'Dinheiro', 'R$ 50,00', 'Troco', 'R$ 28,53']) expect(at(needle), needle).toBeGreaterThan(0);
    expect(at('R$ 10,00')).toBeLessThan(at('Pix'));
    expect(at('Pix')).toBeLessThan(at('Dinheiro'));
    expect(at('Dinheiro')).toBeLessThan(at('Troco'));
    expect(text.match(/Troco/g)).toHaveLength(1);
    const html = receiptHtml(split);
    expect(html.indexOf('Cartão')).toBeLessThan(html.indexOf('Pix'));
    expect(html.indexOf('Dinheiro')).toBeLessThan(html.indexOf('R$ 28,53'));
  });

  test('a caller that passes one payment prints as before: paid defaults to the total, change when given', () => {
    expect(receiptPaymentsOf(receipt)).toEqual({ payments: [{ method: 'dinheiro', amountCents: 2000, changeCents: 450 }] });
    expect(receiptPaymentsOf({ ...receipt, payment: { method: 'cartao' } })).toEqual({ payments: [{ method: 'cartao', amountCents: 1550 }] });
    expect(latin1(encodeReceiptEscPos(receipt, { paperWidthMm: 58 }))).toMatch(/Troco\s+R\$ 4,50/);
  });

  const too = (count: number) => Array.from({ length: count }, () => ({ method: 'pix' as const, amountCents: 1 }));
  test.each([
    ['no payment at all', { payment: undefined, payments: undefined }, 'Recibo sem forma de pagamento'],
    ['an empty list', { payments: [] }, 'Recibo sem forma de pagamento'],
    ['too many payments', { payments: too(MAX_RECEIPT_PAYMENTS + 1) }, `Recibo com mais de ${MAX_RECEIPT_PAYMENTS} pagamentos`],
    ['an unknown method', { payments: [{ method: 'cheque', amountCents: 100 }] }, 'Pagamento 1 do recibo: forma de pagamento desconhecida'],
    ['a fraction of a centavo', { payments: [{ method: 'pix', amountCents: 10.5 }] }, 'Pagamento 1 do recibo: valor inválido'],
    ['a negative amount', { payments: [{ method: 'pix', amountCents: 100 }, { method: 'cartao', amountCents: -1 }] }, 'Pagamento 2 do recibo: valor inválido'],
    ['change on a card', { payments: [{ method: 'cartao', amountCents: 100, changeCents: 10 }] }, 'Pagamento 1 do recibo: troco só em dinheiro'],
    ['change above the cash', { payments: [{ method: 'dinheiro', amountCents: 100, changeCents: 101 }] }, 'Pagamento 1 do recibo: troco inválido'],
  ])('refuses %s, before anything reaches the printer', (_case, patch, problem) => {
    const bad = { ...receipt, ...patch } as Receipt;
    expect(receiptPaymentsOf(bad)).toEqual({ problem });
    expect(() => encodeReceiptEscPos(bad, { paperWidthMm: 80 })).toThrow(problem);
  });
  test('at the limit of payments it prints', () => {
    expect(() => encodeReceiptEscPos({ ...receipt, totalCents: MAX_RECEIPT_PAYMENTS, payments: too(MAX_RECEIPT_PAYMENTS) }, { paperWidthMm: 80 })).not.toThrow();
  });
});

describe('printer errors', () => {
  test.each([
    ['paper-out: Impressora sem papel', 'paper-out', 'Impressora sem papel'],
    ['offline: Impressora desligada ou desconectada', 'offline', 'Impressora desligada ou desconectada'],
    ['something odd: happened', 'failed', 'something odd: happened'],
  ])('%s', (text, code, message) => {
    const error = printerErrorOf(new Error(text));
    expect(error.code).toBe(code);
    expect(error.message).toBe(message);
  });
});
