import type { Receipt } from '@mfe/desktop';

import { formatMoney } from './rules';
import { expectedByMethod, type Shift } from './shiftBook';
import { METHOD_LABELS } from './tillSession';

const TIME = new Intl.DateTimeFormat('pt-BR', { dateStyle: 'short', timeStyle: 'short' });
export const formatTime = (iso: string) => TIME.format(new Date(iso));

/** The closed shift as a slip for the receipt printer: counted against expected per method, and the movements. */
export function closingSlip(shift: Shift, terminal: string): Receipt {
  const rows = shift.closing ?? [];
  const movements = (kind: 'sangria' | 'suprimento') => shift.movements.filter((m) => m.kind === kind).reduce((sum, m) => sum + m.amountCents, 0);
  return {
    storeName: 'Padaria Pão Dourado',
    storeDetails: ['FECHAMENTO DE CAIXA', `Aberto em ${formatTime(shift.openedAt)}`, ...(shift.closedAt ? [`Fechado em ${formatTime(shift.closedAt)}`] : [])],
    terminal,
    lines: rows.map((row) => ({
      description: `${METHOD_LABELS[row.method]}: esperado ${formatMoney(row.expectedCents)}, diferença ${formatMoney(row.differenceCents)}`,
      quantity: 1,
      unitPriceCents: row.countedCents,
      totalCents: row.countedCents,
    })),
    totalCents: rows.reduce((sum, row) => sum + row.countedCents, 0),
    payment: { method: 'dinheiro', paidCents: rows.find((row) => row.method === 'dinheiro')?.countedCents ?? 0 },
    reference: `Turno ${shift.id.slice(0, 8)}`,
    saleNumber: null,
    issuedAt: new Date(shift.closedAt ?? Date.now()),
    footer: [
      `Abertura: ${formatMoney(shift.openingCents)}`,
      `Suprimentos: ${formatMoney(movements('suprimento'))}`,
      `Sangrias: ${formatMoney(movements('sangria'))}`,
      `Vendas: ${shift.sales.length + shift.carried.count}`,
    ],
  };
}

/** The expected figures of an open shift, for the screen. */
export const shiftExpected = (shift: Shift) => expectedByMethod(shift);
