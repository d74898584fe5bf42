import type { IOutboxCapability, OutboxReceipt, OutboxStatus } from '@mfe/interface';
import { useEffect, useState, useSyncExternalStore } from 'react';

import type { Payment, SaleItem } from './tillSession';

/** The sales stream of the terminal's outbox: sales and shift events reach the back end in the order they were made. */
export const SALES_STREAM = 'sales';
export const SALES_SERVICE = 'pdv-sales';

/** The shift's operations, under the sales service. */
export const shiftPaths = {
  open: '/api/shifts',
  /** This till's open shift at the back end (404: none). */
  current: '/api/shifts/current',
  movement: (shiftId: string) => `/api/shifts/${encodeURIComponent(shiftId)}/movements`,
  close: (shiftId: string) => `/api/shifts/${encodeURIComponent(shiftId)}/close`,
};

export interface SaleBody {
  operatorId: string;
  shiftId: string | null;
  soldAt: string;
  /** The promotion rules the till priced with. */
  promotionsVersion: string | null;
  items: SaleItem[];
  payments: Payment[];
  totalCents: number;
  discountCents: number;
  supervisorId: string | null;
}

/**
 * Records the sale on the terminal; the outbox delivers it to "pdv-sales" with the device's credentials. The
 * operator is named in the sale, so that a sale made before a logout is still theirs when it arrives. The back
 * end prices the items again with the same rules and refuses a sale whose total differs.
 */
export function submitSale(outbox: IOutboxCapability, body: SaleBody): Promise<OutboxReceipt> {
  return outbox.enqueue({ method: 'POST', service: SALES_SERVICE, path: '/api/sales', stream: SALES_STREAM, body });
}

/** Where a submitted sale stands: waiting, delivered with the back end's number, or refused. */
export type SaleDelivery = { state: 'pending' } | { state: 'delivered'; number: string | null } | { state: 'parked'; message: string };

/** The back end's number of a delivered sale, or null while it has none. */
export async function deliveredNumber(outbox: IOutboxCapability, reference: string): Promise<string | null> {
  const found = await outbox.delivery(reference);
  if (found?.state !== 'delivered') return null;
  const number = (found.answer as { number?: unknown } | null)?.number;
  return typeof number === 'string' && number !== '' ? number.slice(0, 40) : null;
}

/** Follows one sale until the back end has it. */
export function useSaleDelivery(outbox: IOutboxCapability, reference: string | null): SaleDelivery | null {
  const [delivery, setDelivery] = useState<SaleDelivery | null>(null);
  useEffect(() => {
    if (reference === null) {
      setDelivery(null);
      return undefined;
    }
    let live = true;
    const read = () => {
      outbox.delivery(reference).then(
        (found) => {
          if (!live || !found) return;
          if (found.state === 'delivered') {
            const number = (found.answer as { number?: unknown } | null)?.number;
            setDelivery({ state: 'delivered', number: typeof number === 'string' ? number : null });
          } else if (found.state === 'parked') {
            setDelivery({ state: 'parked', message: found.lastError ?? 'recusada pela central' });
          } else {
            setDelivery({ state: 'pending' });
          }
        },
        () => undefined,
      );
    };
    read();
    const unsubscribe = outbox.subscribe(read);
    return () => {
      live = false;
      unsubscribe();
    };
  }, [outbox, reference]);
  return delivery;
}

/** The outbox's counts, live. */
export function useOutboxStatus(outbox: IOutboxCapability): OutboxStatus {
  return useSyncExternalStore(outbox.subscribe, outbox.status);
}
