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
