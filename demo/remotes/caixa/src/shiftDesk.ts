import type { ICacheCapability, IOutboxCapability } from '@mfe/interface';

import {
  adoptedShift,
  closingRows,
  expectedByMethod,
  movementError,
  remoteShiftOf,
  reviveShift,
  unnumberedSales,
  withNumbers,
  withSale,
  type ClosingRow,
  type MovementKind,
  type RemoteShift,
  type Shift,
  type ShiftSale,
} from './shiftBook';
import { SALES_STREAM, SALES_SERVICE, shiftPaths } from './saleOutbox';
import type { PaymentMethod } from './tillSession';

const COLLECTION = 'caixa-turno';
const CURRENT = 'atual';
const LAST = 'ultimo';
/** Sales asked for their number in one pass: the newest; a long offline queue is not read whole at every change. */
const NUMBERS_PER_PASS = 20;

export type ShiftState =
  | { phase: 'loading' }
  /** `heldBy`: the back end holds this till's shift, opened by another operator; it must be closed first. */
  | { phase: 'closed'; last: Shift | null; heldBy?: RemoteShift }
  | { phase: 'open'; shift: Shift };

export interface ShiftDeskDeps {
  cache: () => ICacheCapability;
  outbox: () => IOutboxCapability;
  now?: () => Date;
  /** The back end's open shift of this till (null: none), for a till with no shift of its own; throws when unreachable. */
  currentAtBackEnd?: () => Promise<unknown>;
  /** The operator at the till. */
  operatorId?: () => string | null;
}

type Listener = () => void;

/**
 * The till's shift: opened with the float, changed by "sangria" and "suprimento", closed with the counted cash.
 * Kept on the terminal (a restart finds it open) and sent to the back end through the outbox on the sales stream,
 * so the back end sees the opening before the shift's sales and the close after them.
 */
export function createShiftDesk(deps: ShiftDeskDeps) {
  const now = deps.now ?? (() => new Date());
  let state: ShiftState = { phase: 'loading' };
  const listeners = new Set<Listener>();
  const set = (next: ShiftState) => {
    state = next;
    for (const listener of listeners) listener();
  };
  const save = (key: string, shift: Shift | null) => (shift ? deps.cache().set(COLLECTION, key, shift) : deps.cache().invalidate(COLLECTION, key));
  const send = (path: string, body: unknown) => deps.outbox().enqueue({ method: 'POST', service: SALES_SERVICE, path, stream: SALES_STREAM, body });
  const openShift = (): Shift => {
    if (state.phase !== 'open') throw new Error('Nenhum turno aberto: abra o caixa primeiro');
    return state.shift;
  };

  let loading: Promise<void> | null = null;
  let opening = false;

  async function take(remote: RemoteShift): Promise<void> {
    const shift = adoptedShift(remote);
    await save(CURRENT, shift);
    set({ phase: 'open', shift });
  }

  /**
   * A till without a shift of its own asks the back end, which may still hold one for it (the till's data was
   * wiped, or it was set up again): its own operator's shift is taken over; another operator's is shown, to be closed
   * by the management before a new one opens. Unreachable, the till opens its own and the back end decides.
   */
  async function reconcile(last: Shift | null): Promise<void> {
    if (!deps.currentAtBackEnd) return;
    let remote: RemoteShift | null;
    try {
      remote = remoteShiftOf(await deps.currentAtBackEnd());
    } catch {
      return;
    }
    // The shift this till closed itself: its close is still on the way.
    if (!remote || remote.shiftId === last?.id) return;
    if (state.phase !== 'closed' || opening) return;
    if (remote.operatorId === deps.operatorId?.()) await take(remote);
    else set({ phase: 'closed', last, heldBy: remote });
  }

  let numbering: Promise<void> | null = null;
  let numberAgain = false;
  /** One pass: the unnumbered sales asked in turn, the numbers found applied together. */
  async function numberPass(numberOf: (reference: string) => Promise<string | null>): Promise<void> {
    if (state.phase !== 'open') return;
    const found = new Map<string, string>();
    for (const reference of unnumberedSales(state.shift, NUMBERS_PER_PASS)) {
      const number = await numberOf(reference).catch(() => null);
      if (number) found.set(reference, number);
    }
    if (found.size === 0 || state.phase !== 'open') return;
    const next = withNumbers(state.shift, found);
    if (next === state.shift) return;
    set({ phase: 'open', shift: next });
    await save(CURRENT, next);
  }
  return {
    getState: () => state,
    subscribe(listener: Listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    load(): Promise<void> {
      loading ??= (async () => {
        let last: Shift | null = null;
        try {
          const current = reviveShift(await deps.cache().get(COLLECTION, CURRENT));
          if (current && !current.closedAt) {
            set({ phase: 'open', shift: current });
            return;
          }
          last = reviveShift(await deps.cache().get(COLLECTION, LAST));
        } catch {
          // An unreadable record is no shift: the back end is asked below.
        }
        set({ phase: 'closed', last });
        await reconcile(last);
      })();
      return loading;
    },
    /** Takes over the shift the back end holds for this till (the management, to close it). */
    async adopt(): Promise<Shift> {
      if (state.phase !== 'closed' || !state.heldBy) throw new Error('Nenhum turno da central para assumir');
      await take(state.heldBy);
      return openShift();
    },
    async open(operatorId: string, openingCents: number): Promise<Shift> {
      if (state.phase === 'open') return state.shift;
      if (state.phase === 'closed' && state.heldBy) {
        throw new Error(`Este caixa tem o turno nº ${state.heldBy.number} aberto na central: feche-o antes de abrir outro`);
      }
      if (!Number.isSafeInteger(openingCents) || openingCents < 0) throw new Error('Valor de abertura inválido');
      const shift: Shift = {
        id: crypto.randomUUID(),
        operatorId,
        openedAt: now().toISOString(),
        openingCents,
        movements: [],
        sales: [],
        closedAt: null,
        closing: null,
        carried: { payments: [], changeCents: 0, count: 0 },
      };
      opening = true;
      try {
        await send(shiftPaths.open, { shiftId: shift.id, operatorId, openingCashCents: openingCents, openedAt: shift.openedAt });
        await save(CURRENT, shift);
      } finally {
        opening = false;
      }
      set({ phase: 'open', shift });
      return shift;
    },
    async move(kind: MovementKind, amountCents: number): Promise<string> {
      const shift = openShift();
      const problem = movementError(shift, kind, amountCents);
      if (problem) throw new Error(problem);
      const at = now().toISOString();
      const receipt = await send(shiftPaths.movement(shift.id), { movementId: crypto.randomUUID(), kind, amountCents, at, operatorId: shift.operatorId });
      const next = { ...shift, movements: [...shift.movements, { kind, amountCents, at, reference: receipt.reference }] };
      await save(CURRENT, next);
      set({ phase: 'open', shift: next });
      return receipt.reference;
    },
    /** Called once the sale is on the outbox: the shift's figures and list follow it. */
    async addSale(sale: ShiftSale): Promise<void> {
      if (state.phase !== 'open') return;
      const next = withSale(state.shift, sale);
      set({ phase: 'open', shift: next });
      await save(CURRENT, next);
    },
    /**
     * Takes the back end's numbers of the shift's delivered sales (`numberOf` gives a sale's number once it has
     * one). Called whenever the outbox changes; calls that arrive during a pass make one more pass after it.
     */
    learnNumbers(numberOf: (reference: string) => Promise<string | null>): Promise<void> {
      if (numbering) {
        numberAgain = true;
        return numbering;
      }
      numbering = (async () => {
        try {
          do {
            numberAgain = false;
            await numberPass(numberOf);
          } while (numberAgain);
        } finally {
          numbering = null;
        }
      })();
      return numbering;
    },
    expected: (): Record<PaymentMethod, number> | null => (state.phase === 'open' ? expectedByMethod(state.shift) : null),
    async close(counted: Record<PaymentMethod, number>, closer: string): Promise<Shift> {
      const shift = openShift();
      const rows: ClosingRow[] = closingRows(expectedByMethod(shift), counted);
      const closed: Shift = { ...shift, closedAt: now().toISOString(), closing: rows };
      await send(shiftPaths.close(shift.id), { operatorId: closer, countedCents: counted, closedAt: closed.closedAt });
      await save(LAST, closed);
      await save(CURRENT, null);
      set({ phase: 'closed', last: closed });
      return closed;
    },
  };
}

export type ShiftDesk = ReturnType<typeof createShiftDesk>;
