import type { ICacheCapability, IOutboxCapability, OutboxOperation } from '@mfe/interface';
import { describe, expect, test } from 'vitest';

import { expectedByMethod } from './shiftBook';
import { createShiftDesk } from './shiftDesk';

// The back end's answer for a till whose shift Bruno opened with R$ 80,00: one cash sale of R$ 1,00, a sangria.
const atBackEnd = {
  shiftId: 'turno-7',
  number: '0007',
  status: 'open',
  operatorId: 'op-bruno',
  operatorName: 'Bruno Lima',
  openedAt: '2026-12-18T09:00:00.000Z',
  openingCashCents: 8000,
  movements: [{ movementId: 'm-1', kind: 'sangria', amountCents: 2000, at: '2026-12-18T10:00:00.000Z' }],
  salesCount: 1,
  received: { dinheiro: 100, cartao: 0, pix: 0 },
  expected: { dinheiro: 6100, cartao: 0, pix: 0 },
};

function desk(operatorId: string, currentAtBackEnd: () => Promise<unknown>, stored: Record<string, unknown> = {}) {
  const cache = new Map(Object.entries(stored));
  const sent: OutboxOperation[] = [];
  const fakeCache = {
    get: async (_collection: string, key: string) => cache.get(key) ?? null,
    set: async (_collection: string, key: string, value: unknown) => void cache.set(key, value),
    invalidate: async (_collection: string, key: string) => void cache.delete(key),
    version: async () => 0,
  } as unknown as ICacheCapability;
  const outbox = { enqueue: async (operation: OutboxOperation) => (sent.push(operation), { reference: `C01-${sent.length}` }) } as unknown as IOutboxCapability;
  const shifts = createShiftDesk({ cache: () => fakeCache, outbox: () => outbox, operatorId: () => operatorId, currentAtBackEnd });
  return { shifts, cache, sent };
}

describe('a till without a shift of its own asks the back end', () => {
  test("takes over its own operator's shift with the back end's figures, sending no new opening", async () => {
    const { shifts, cache, sent } = desk('op-bruno', async () => atBackEnd);
    await shifts.load();
    const state = shifts.getState();
    if (state.phase !== 'open') throw new Error(`expected an open shift, got ${state.phase}`);
    expect(state.shift).toMatchObject({ id: 'turno-7', number: '0007', operatorId: 'op-bruno', openingCents: 8000 });
    expect(expectedByMethod(state.shift)).toEqual(atBackEnd.expected);
    expect(cache.get('atual')).toEqual(state.shift);
    expect(sent).toEqual([]);
  });

  test("shows another operator's shift, refuses a new opening, and lets the management take it over to close it", async () => {
    const { shifts, sent } = desk('op-ana', async () => atBackEnd);
    await shifts.load();
    expect(shifts.getState()).toMatchObject({ phase: 'closed', heldBy: { shiftId: 'turno-7', operatorName: 'Bruno Lima' } });
    await expect(shifts.open('op-ana', 5000)).rejects.toThrow('Este caixa tem o turno nº 0007 aberto na central: feche-o antes de abrir outro');
    await shifts.adopt();
    await shifts.close({ dinheiro: 6100, cartao: 0, pix: 0 }, 'op-ana');
    expect(sent.map((operation) => operation.path)).toEqual(['/api/shifts/turno-7/close']);
  });

  test.each([
    ['none there', async () => null],
    ['the back end unreachable', async () => Promise.reject(new Error('sem rede'))],
    ['an answer that is no open shift', async () => ({ ...atBackEnd, status: 'closed' })],
    ['a shift with a malformed figure', async () => ({ ...atBackEnd, received: { dinheiro: 1.5, cartao: 0, pix: 0 } })],
    ['a movement that is no movement', async () => ({ ...atBackEnd, movements: [{ kind: 'saque', amountCents: 1 }] })],
  ])('stays closed, free to open, with %s', async (_case, answer) => {
    const { shifts } = desk('op-bruno', answer);
    await shifts.load();
    expect(shifts.getState()).toEqual({ phase: 'closed', last: null });
  });

  test('the shift it closed itself, whose close is still on its way, is not taken back', async () => {
    const last = { ...atBackEnd, id: 'turno-7', operatorId: 'op-bruno', openingCents: 8000, movements: [], sales: [], closedAt: '2026-12-18T18:00:00.000Z', closing: [] };
    const { shifts } = desk('op-bruno', async () => atBackEnd, { ultimo: last });
    await shifts.load();
    expect(shifts.getState()).toMatchObject({ phase: 'closed', last: { id: 'turno-7' } });
  });

  test('a shift of its own is never replaced and the back end is not asked', async () => {
    let asked = 0;
    const own = { id: 'turno-9', operatorId: 'op-bruno', openedAt: '2026-12-18T09:00:00.000Z', openingCents: 100, movements: [], sales: [], closedAt: null, closing: null };
    const { shifts } = desk('op-bruno', async () => (asked++, atBackEnd), { atual: own });
    await shifts.load();
    expect(shifts.getState()).toMatchObject({ phase: 'open', shift: { id: 'turno-9' } });
    expect(asked).toBe(0);
  });
});
