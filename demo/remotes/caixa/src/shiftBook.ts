import type { Receipt } from '@mfe/desktop';

import type { Payment, PaymentMethod } from './tillSession';

export type MovementKind = 'sangria' | 'suprimento';

export interface ShiftMovement {
  kind: MovementKind;
  amountCents: number;
  at: string;
  reference: string;
}

export interface ShiftSale {
  reference: string;
  at: string;
  totalCents: number;
  payments: Payment[];
  changeCents: number;
  /** The back end's number, once the sale was delivered (absent in shifts kept before numbers were). */
  number?: string | null;
  /** Kept for "Reimprimir" on the newest sales only. */
  receipt: Receipt | null;
}

export interface ClosingRow {
  method: PaymentMethod;
  expectedCents: number;
  countedCents: number;
  differenceCents: number;
}

export interface Shift {
  id: string;
  /** The back end's number of the shift, when the till took it from the back end. */
  number?: string;
  operatorId: string;
  openedAt: string;
  openingCents: number;
  movements: ShiftMovement[];
  sales: ShiftSale[];
  closedAt: string | null;
  closing: ClosingRow[] | null;
  /** Payments and change of the sales no longer listed (a shift keeps a bounded list). */
  carried: { payments: Payment[]; changeCents: number; count: number };
}

export const METHODS: readonly PaymentMethod[] = ['dinheiro', 'cartao', 'pix'];
/** A shift lists its last sales; older ones are summed only. */
export const MAX_SHIFT_SALES = 1000;
/** Receipts kept for reprinting. */
export const MAX_SHIFT_RECEIPTS = 50;

/**
 * What the drawer and the card and Pix statements should hold: cash is the opening float, plus cash received
 * less change given, plus "suprimento", less "sangria"; card and Pix are what was charged.
 */
export function expectedByMethod(shift: Pick<Shift, 'openingCents' | 'movements' | 'sales' | 'carried'>): Record<PaymentMethod, number> {
  const expected: Record<PaymentMethod, number> = { dinheiro: shift.openingCents, cartao: 0, pix: 0 };
  for (const sale of [...shift.sales, shift.carried]) {
    for (const payment of sale.payments) expected[payment.method] += payment.amountCents;
    expected.dinheiro -= sale.changeCents;
  }
  for (const movement of shift.movements) expected.dinheiro += movement.kind === 'suprimento' ? movement.amountCents : -movement.amountCents;
  return expected;
}

export function closingRows(expected: Record<PaymentMethod, number>, counted: Record<PaymentMethod, number>): ClosingRow[] {
  return METHODS.map((method) => ({
    method,
    expectedCents: expected[method],
    countedCents: counted[method],
    differenceCents: counted[method] - expected[method],
  }));
}

/** Cash that a "sangria" may take: never more than the drawer should hold. */
export function movementError(shift: Shift, kind: MovementKind, amountCents: number): string | null {
  if (!Number.isSafeInteger(amountCents) || amountCents <= 0) return 'Valor inválido';
  if (kind === 'sangria' && amountCents > expectedByMethod(shift).dinheiro) return 'Sangria maior que o dinheiro na gaveta';
  return null;
}

/** An open shift as the back end reports it for this till (`GET /shifts/current`). */
export interface RemoteShift {
  shiftId: string;
  number: string;
  operatorId: string;
  operatorName: string;
  openedAt: string;
  openingCashCents: number;
  movements: Array<{ movementId: string; kind: MovementKind; amountCents: number; at: string }>;
  salesCount: number;
  /** Per method, what the shift's sales brought in (cash less the change). */
  received: Record<PaymentMethod, number>;
}

const SHIFT_ID = /^[A-Za-z0-9._-]{1,64}$/;
const MAX_REMOTE_MOVEMENTS = 500;
const MAX_TEXT = 80;
const isCents = (value: unknown, signed = false): value is number => Number.isSafeInteger(value) && (signed || (value as number) >= 0);
const isText = (value: unknown): value is string => typeof value === 'string' && value.length > 0 && value.length <= MAX_TEXT;

/** The back end's answer as an open shift of this till, or null when it is not one (nothing from the network is trusted). */
export function remoteShiftOf(value: unknown): RemoteShift | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  const received = v.received as Record<string, unknown> | null | undefined;
  const movements = v.movements;
  if (v.status !== 'open' || typeof v.shiftId !== 'string' || !SHIFT_ID.test(v.shiftId)) return null;
  if (!isText(v.number) || !isText(v.operatorId) || !isText(v.operatorName) || !isText(v.openedAt) || Number.isNaN(Date.parse(v.openedAt))) return null;
  if (!isCents(v.openingCashCents) || !isCents(v.salesCount) || typeof received !== 'object' || received === null) return null;
  // Cash received is net of the change given, so it may be below zero after a suprimento paid change out.
  if (!METHODS.every((method) => isCents(received[method], method === 'dinheiro'))) return null;
  if (!Array.isArray(movements) || movements.length > MAX_REMOTE_MOVEMENTS) return null;
  const moves: RemoteShift['movements'] = [];
  for (const entry of movements as Array<Record<string, unknown> | null>) {
    if (!entry || (entry.kind !== 'sangria' && entry.kind !== 'suprimento') || !isCents(entry.amountCents) || !isText(entry.movementId) || typeof entry.at !== 'string') return null;
    moves.push({ movementId: entry.movementId, kind: entry.kind, amountCents: entry.amountCents, at: entry.at });
  }
  return {
    shiftId: v.shiftId,
    number: v.number,
    operatorId: v.operatorId,
    operatorName: v.operatorName,
    openedAt: v.openedAt,
    openingCashCents: v.openingCashCents,
    movements: moves,
    salesCount: v.salesCount,
    received: { dinheiro: received.dinheiro as number, cartao: received.cartao as number, pix: received.pix as number },
  };
}

/**
 * The back end's open shift as this till's own: its movements listed, its sales summed (their receipts stayed on the
 * till that made them), so the expected figures are the back end's.
 */
export function adoptedShift(remote: RemoteShift): Shift {
  return {
    id: remote.shiftId,
    number: remote.number,
    operatorId: remote.operatorId,
    openedAt: remote.openedAt,
    openingCents: remote.openingCashCents,
    movements: remote.movements.map((movement) => ({ kind: movement.kind, amountCents: movement.amountCents, at: movement.at, reference: movement.movementId })),
    sales: [],
    closedAt: null,
    closing: null,
    carried: { payments: METHODS.map((method) => ({ method, amountCents: remote.received[method] })), changeCents: 0, count: remote.salesCount },
  };
}

/** A stored shift (its receipts' dates come back as text), or null when it does not look like one. */
export function reviveShift(value: unknown): Shift | null {
  if (typeof value !== 'object' || value === null) return null;
  const shift = value as Shift;
  if (typeof shift.id !== 'string' || !Array.isArray(shift.sales) || !Array.isArray(shift.movements) || !Number.isSafeInteger(shift.openingCents)) return null;
  return {
    ...shift,
    carried: shift.carried ?? { payments: [], changeCents: 0, count: 0 },
    sales: shift.sales.map((sale) => ({ ...sale, receipt: sale.receipt ? { ...sale.receipt, issuedAt: new Date(sale.receipt.issuedAt) } : null })),
  };
}

/** Adds a sale; the oldest beyond the list's bound are folded into `carried`, receipts beyond theirs dropped. */
export function withSale(shift: Shift, sale: ShiftSale): Shift {
  const all = [...shift.sales, sale];
  const dropped = all.slice(0, Math.max(0, all.length - MAX_SHIFT_SALES));
  const carried = dropped.reduce(
    (sum, old) => ({ payments: foldPayments([...sum.payments, ...old.payments]), changeCents: sum.changeCents + old.changeCents, count: sum.count + 1 }),
    shift.carried,
  );
  const kept = all.slice(dropped.length);
  const sales = kept.map((entry, index) => (index < kept.length - MAX_SHIFT_RECEIPTS && entry.receipt ? { ...entry, receipt: null } : entry));
  return { ...shift, sales, carried };
}

/** The newest sales still without the back end's number, at most `max`. */
export function unnumberedSales(shift: Shift, max: number): string[] {
  return shift.sales
    .filter((sale) => !sale.number)
    .slice(-max)
    .map((sale) => sale.reference);
}

/**
 * The shift with the back end's numbers of its sales, on the list and on the kept receipts, so that a reprint
 * carries the number the printed receipt could not. Unknown references and numbers already known change nothing.
 */
export function withNumbers(shift: Shift, numbers: ReadonlyMap<string, string>): Shift {
  let changed = false;
  const sales = shift.sales.map((sale) => {
    const number = numbers.get(sale.reference);
    if (!number || sale.number) return sale;
    changed = true;
    return { ...sale, number, receipt: sale.receipt ? { ...sale.receipt, saleNumber: number } : null };
  });
  return changed ? { ...shift, sales } : shift;
}

/** One payment per method. */
function foldPayments(payments: Payment[]): Payment[] {
  return METHODS.map((method) => ({ method, amountCents: payments.filter((p) => p.method === method).reduce((sum, p) => sum + p.amountCents, 0) }));
}
