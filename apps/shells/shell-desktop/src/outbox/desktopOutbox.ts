import { invoke } from '@mfe/desktop';
import { createOutbox, openSqlOutboxStore, type Outbox, type OutboxSqlHost } from '@mfe/outbox';

import { connectivity, type ConnectivityStore } from '../offline/connectivity';
import { busyRegistry } from '../platform/activity/busyRegistry';
import { openSqlDatabase } from '../platform/host/sql';
import { getDeviceToken } from '../runtime/auth/sessionService';

/** The outbox's own file, apart from the caches: a wipe of the caches never touches an undelivered sale. */
export const OUTBOX_DATABASE = 'sqlite:outbox.db';
export const OUTBOX_CAPABILITY_ID = 'outbox-sqlite';
/** Prefix of the local references the operator sees. */
export const OUTBOX_TERMINAL_PREFIX = 'C01';

export const outboxSqlHost: OutboxSqlHost = {
  open: () => openSqlDatabase(OUTBOX_DATABASE),
  setAside: async (tag) => (await invoke('sql.set_aside', { db: OUTBOX_DATABASE, tag })).file,
};

/** What the paired shell tells the outbox: where services live, and how to renew the device's token. */
export interface OutboxWiring {
  resolveService: (service: string) => string | undefined;
  onCredentialsRefused: () => void;
}

const wiring: OutboxWiring = { resolveService: () => undefined, onCredentialsRefused: () => undefined };

export function wireOutbox(next: Partial<OutboxWiring>): void {
  Object.assign(wiring, next);
}

/**
 * An attempt as soon as the link comes back: the back end answered again
 * after silence, or a heartbeat was accepted after a gap.
 */
export function kickOnReconnect(outbox: Pick<Outbox, 'kick'>, store: ConnectivityStore = connectivity): () => void {
  let previous = store.snapshot();
  return store.subscribe(() => {
    const current = store.snapshot();
    const back = current.reachability === 'online' && previous.reachability !== 'online';
    const beat = current.lastHeartbeatAt !== previous.lastHeartbeatAt;
    previous = current;
    if (back || beat) outbox.kick();
  });
}

let current: { outbox: Outbox; unsubscribe: () => void } | null = null;

/** The page's outbox, opened on first use. Delivers with the device's token, never an operator's. */
export function desktopOutbox(): Outbox {
  if (current) return current.outbox;
  const outbox = createOutbox({
    openStore: () =>
      openSqlOutboxStore({
        host: outboxSqlHost,
        terminal: OUTBOX_TERMINAL_PREFIX,
        onSetAside: (record) => console.error(`[outbox] banco da fila de envio ilegível; separado em ${record.file} e iniciado outro vazio`),
      }),
    deliver: async ({ url, method, headers, body, signal }) => {
      const response = await fetch(url, { method, headers, body, signal });
      return { status: response.status, retryAfter: response.headers.get('Retry-After'), text: await response.text() };
    },
    resolveService: (service) => wiring.resolveService(service),
    getToken: getDeviceToken,
    onCredentialsRefused: () => wiring.onCredentialsRefused(),
    onError: (stream, error) => console.warn(`[outbox] fila "${stream}": ${error instanceof Error ? error.message : String(error)}`),
  });
  // An update restart waits for a delivery under way, except in the quiet hours: what is not delivered is on disk.
  const unregister = busyRegistry.register('outbox', () => outbox.busyReason(), { yieldsToQuietHours: true });
  const unsubscribe = kickOnReconnect(outbox);
  current = {
    outbox,
    unsubscribe: () => {
      unsubscribe();
      unregister();
    },
  };
  return outbox;
}

/** Stops the page's outbox; the next `desktopOutbox()` opens a new one (after a wipe). */
export function closeDesktopOutbox(): void {
  current?.unsubscribe();
  current?.outbox.stop();
  current = null;
}
