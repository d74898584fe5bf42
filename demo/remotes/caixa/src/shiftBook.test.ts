import { describe, expect, test } from 'vitest';

import { closingRows, expectedByMethod, MAX_SHIFT_RECEIPTS, MAX_SHIFT_SALES, movementError, unnumberedSales, withNumbers, withSale, type Shift, type ShiftSale } from './shiftBook';

const shift = (patch: Partial<Shift> = {}): Shift => ({
  id: 't1',
  operatorId: 'op-ana',
  openedAt: '2026-12-18T09:00:00Z',
  openingCents: 10000,
  movements: [],
  sales: [],
  closedAt: null,
  closing: null,
  carried: { payments: [], changeCents: 0, count: 0 },
  ...patch,
});
const sale = (reference: string, payments: ShiftSale['payments'], changeCents = 0): ShiftSale => ({
  reference,
  at: '2026-12-18T10:00:00Z',
  totalCents: payments.reduce((sum, p) => sum + p.amountCents, 0) - changeCents,
  payments,
  changeCents,
  receipt: null,
});

describe('the shift figures', () => {
  test('cash expected: float + cash received − change + suprimento − sangria; card and Pix as charged', () => {
    const open = shift({
      sales: [sale('C1', [{ method: 'dinheiro', amountCents: 5000 }], 1210), sale('C2', [{ method: 'cartao', amountCents: 2500 }, { method: 'pix', amountCents: 990 }])],
      movements: [
        { kind: 'suprimento', amountCents: 2000, at: '', reference: 'M1' },
        { kind: 'sangria', amountCents: 3000, at: '', reference: 'M2' },
      ],
    });
    const expected = expectedByMethod(open);
    expect(expected).toEqual({ dinheiro: 10000 + 5000 - 1210 + 2000 - 3000, cartao: 2500, pix: 990 });
    expect(closingRows(expected, { dinheiro: 12700, cartao: 2500, pix: 990 })).toEqual([
      { method: 'dinheiro', expectedCents: 12790, countedCents: 12700, differenceCents: -90 },
      { method: 'cartao', expectedCents: 2500, countedCents: 2500, differenceCents: 0 },
      { method: 'pix', expectedCents: 990, countedCents: 990, differenceCents: 0 },
    ]);
    expect(movementError(open, 'sangria', 12791)).toBe('Sangria maior que o dinheiro na gaveta');
    expect(movementError(open, 'sangria', 12790)).toBeNull();
    expect(movementError(open, 'suprimento', 0)).toBe('Valor inválido');
  });

  test('a long day keeps a bounded list and the same expected figures', () => {
    let day = shift();
    const total = MAX_SHIFT_SALES + 25;
    for (let i = 0; i < total; i += 1) day = withSale(day, { ...sale(`C${i}`, [{ method: i % 2 ? 'pix' : 'dinheiro', amountCents: 1000 }], i % 2 ? 0 : 100), receipt: { reference: `C${i}` } as ShiftSale['receipt'] });
    expect(day.sales).toHaveLength(MAX_SHIFT_SALES);
    expect(day.carried.count).toBe(25);
    expect(day.sales.filter((entry) => entry.receipt !== null)).toHaveLength(MAX_SHIFT_RECEIPTS);
    const cashSales = Math.ceil(total / 2);
    expect(expectedByMethod(day)).toEqual({ dinheiro: 10000 + cashSales * 900, cartao: 0, pix: (total - cashSales) * 1000 });
  });
});

describe("the back end's numbers", () => {
  const receipt = (reference: string) => ({ reference, saleNumber: null }) as unknown as ShiftSale['receipt'];
  const day = shift({
    sales: [
      { ...sale('C1', [{ method: 'pix', amountCents: 100 }]), receipt: receipt('C1') },
      { ...sale('C2', [{ method: 'pix', amountCents: 100 }]), number: '000002' },
      sale('C3', [{ method: 'pix', amountCents: 100 }]),
    ],
  });

  test('reach the list and the kept receipt of each delivered sale, never replacing a number already known', () => {
    expect(unnumberedSales(day, 20)).toEqual(['C1', 'C3']);
    expect(unnumberedSales(day, 1)).toEqual(['C3']);
    const numbered = withNumbers(day, new Map([['C1', '000007'], ['C2', '999999'], ['C9', '000001']]));
    expect(numbered.sales.map((entry) => [entry.reference, entry.number ?? null, entry.receipt?.saleNumber ?? null])).toEqual([
      ['C1', '000007', '000007'],
      ['C2', '000002', null],
      ['C3', null, null],
    ]);
    expect(unnumberedSales(numbered, 20)).toEqual(['C3']);
  });

  test('nothing new leaves the shift as it was (nothing to save)', () => {
    expect(withNumbers(day, new Map([['C2', '000002']]))).toBe(day);
    expect(withNumbers(day, new Map())).toBe(day);
  });
});
