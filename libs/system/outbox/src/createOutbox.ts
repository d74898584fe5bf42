import type {
  IOutboxCapability,
  OutboxDelivery,
  OutboxEntryView,
  OutboxOperation,
  OutboxStatus,
  OutboxStreamCounts,
} from '@mfe/interface';

import { DEFAULT_BACKOFF, type BackoffPolicy } from './backoff';
import type { OutboxRow, OutboxStore, SetAsideRecord } from './outboxStore';
import { StreamSender, type DeliverFn } from './streamSender';

export interface OutboxOptions {
  /** Opens the store; a failure leaves the outbox refusing operations with the reason. */
  openStore: () => Promise<OutboxStore>;
  deliver: DeliverFn;
  resolveService: (service: string) => string | undefined;
  getToken: () => string | null;
  onCredentialsRefused?: () => void;
  /** Told when a stream's sender could not read or write the store (it tries again later). */
  onError?: (stream: string, error: unknown) => void;
  backoff?: BackoffPolicy;
  /** An attempt without an answer by then counts as failed. */
  attemptTimeoutMs?: number;
  /** How far apart terminals spread the attempt made when the link comes back. */
  kickJitterMs?: number;
  /** Pending operations beyond this are refused: the disk is finite. */
  maxPending?: number;
  /** Bytes of one operation's JSON body. */
  maxBodyBytes?: number;
  /** Delivered operations are kept this long (for their answers), and at most `keepDelivered` of them. */
  keepDeliveredMs?: number;
  keepDelivered?: number;
  newKey?: () => string;
  now?: () => number;
  random?: () => number;
}

/** What the shell itself does with the outbox beyond the capability. */
export interface Outbox extends IOutboxCapability {
  /** An attempt soon on every stream (the link came back), spread by the jitter. */
  kick(): void;
  /** Tries every stream until nothing is pending or `deadlineMs` passed; resolves with what is still undelivered. */
  drain(deadlineMs: number): Promise<number>;
  /** Every undelivered operation, body included, for support to hand over. */
  exportUndelivered(): Promise<OutboxRow[]>;
  setAsideRecords(): Promise<SetAsideRecord[]>;
  /**
   * Why an update restart should wait: the streams being delivered right now, with what they still hold; null
   * when none is. Operations waiting out a back-off do not count: a till offline for hours must still update,
   * and what it holds is on disk for the next start.
   */
  busyReason(): string | null;
  /** Stops every sender; the store stays as it is. */
  stop(): void;
}

const EMPTY_STATUS: OutboxStatus = { ready: false, pending: 0, parked: 0, streams: {}, error: null };
const STREAM_NAME = /^[a-z0-9][a-z0-9._-]{0,39}$/;
const SERVICE_ID = /^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/;
const METHODS = new Set(['POST', 'PUT', 'PATCH', 'DELETE']);

function checkOperation(operation: OutboxOperation, maxBodyBytes: number): string {
  if (!METHODS.has(operation.method)) throw new Error(`método não aceito pela fila de envio: ${String(operation.method)}`);
  if (!STREAM_NAME.test(operation.stream)) throw new Error(`nome de fila inválido: "${operation.stream}"`);
  if (!SERVICE_ID.test(operation.service)) throw new Error(`serviço inválido: "${operation.service}"`);
  if (!operation.path.startsWith('/') || operation.path.startsWith('//') || /[\s#]/.test(operation.path)) {
    throw new Error(`caminho inválido: "${operation.path}"`);
  }
  const body = JSON.stringify(operation.body);
  if (body === undefined) throw new Error('o corpo da operação não tem forma JSON');
  if (new TextEncoder().encode(body).length > maxBodyBytes) throw new Error(`corpo da operação maior que ${maxBodyBytes} bytes`);
  return body;
}

const view = (row: OutboxRow): OutboxEntryView => ({
  reference: row.reference,
  stream: row.stream,
  method: row.method,
  service: row.service,
  path: row.path,
  state: row.state,
  createdAt: row.createdAt,
  attempts: row.attempts,
  nextAttemptAt: row.state === 'pending' ? row.nextAttemptAt : null,
  lastStatus: row.lastStatus,
  lastError: row.lastError,
  deliveredAt: row.deliveredAt,
});

/** The durable outbox: operations on disk first, then one sender per stream delivers them. */
export function createOutbox(options: OutboxOptions): Outbox {
  const now = options.now ?? Date.now;
  const random = options.random ?? Math.random;
  const maxPending = options.maxPending ?? 50_000;
  const maxBodyBytes = options.maxBodyBytes ?? 256 * 1024;
  const keepDeliveredMs = options.keepDeliveredMs ?? 7 * 24 * 60 * 60_000;
  const keepDelivered = options.keepDelivered ?? 10_000;
  const kickJitterMs = options.kickJitterMs ?? 3_000;
  const newKey = options.newKey ?? (() => crypto.randomUUID());

  let status: OutboxStatus = EMPTY_STATUS;
  const listeners = new Set<() => void>();
  const senders = new Map<string, StreamSender>();
  let stopped = false;
  let deliveriesSincePrune = 0;

  const publish = (next: OutboxStatus) => {
    status = next;
    listeners.forEach((listener) => listener());
  };

  let refreshing: Promise<void> | null = null;
  let refreshAgain = false;
  async function refreshCounts(store: OutboxStore): Promise<void> {
    if (refreshing) {
      refreshAgain = true;
      return refreshing;
    }
    refreshing = (async () => {
      do {
        refreshAgain = false;
        const counts = await store.counts();
        const streams: Record<string, OutboxStreamCounts> = {};
        for (const { stream, state, count } of counts) {
          const entry = (streams[stream] ??= { pending: 0, parked: 0 });
          if (state === 'pending') entry.pending += count;
          if (state === 'parked') entry.parked += count;
        }
        const totals = Object.values(streams);
        publish({
          ready: true,
          pending: totals.reduce((sum, entry) => sum + entry.pending, 0),
          parked: totals.reduce((sum, entry) => sum + entry.parked, 0),
          streams,
          error: null,
        });
      } while (refreshAgain);
    })().finally(() => {
      refreshing = null;
    });
    return refreshing;
  }

  const opened = options.openStore().then(
    async (store) => {
      await store.pruneDelivered(now() - keepDeliveredMs, keepDelivered).catch(() => undefined);
      await refreshCounts(store);
      // A start may follow a crash or an outage: try what is pending now, spread by the jitter.
      for (const stream of await store.pendingStreams()) senderOf(stream, store).kick(kickJitterMs);
      return store;
    },
    (error: unknown) => {
      const message = error instanceof Error ? error.message : String(error);
      publish({ ...EMPTY_STATUS, error: `fila de envio indisponível: ${message}` });
      throw error;
    },
  );
  opened.catch(() => undefined);

  const changed = (store: OutboxStore) => {
    void refreshCounts(store).catch(() => undefined);
  };

  function senderOf(stream: string, store: OutboxStore): StreamSender {
    let sender = senders.get(stream);
    if (!sender) {
      sender = new StreamSender(stream, {
        store,
        deliver: options.deliver,
        resolveService: options.resolveService,
        getToken: options.getToken,
        onCredentialsRefused: options.onCredentialsRefused ?? (() => undefined),
        onChange: () => {
          changed(store);
          deliveriesSincePrune += 1;
          if (deliveriesSincePrune >= 200) {
            deliveriesSincePrune = 0;
            void store.pruneDelivered(now() - keepDeliveredMs, keepDelivered).catch(() => undefined);
          }
        },
        onError: (error) => options.onError?.(stream, error),
        backoff: options.backoff ?? DEFAULT_BACKOFF,
        attemptTimeoutMs: options.attemptTimeoutMs ?? 20_000,
        now,
        random,
      });
      senders.set(stream, sender);
    }
    return sender;
  }

  async function kickAll(store: OutboxStore): Promise<void> {
    for (const stream of await store.pendingStreams()) senderOf(stream, store).kick(kickJitterMs);
  }

  return {
    async enqueue(operation) {
      if (stopped) throw new Error('fila de envio parada');
      const body = checkOperation(operation, maxBodyBytes);
      const store = await opened;
      if (status.pending + status.parked >= maxPending) throw new Error(`fila de envio cheia: ${maxPending} operações aguardando`);
      const idempotencyKey = operation.idempotencyKey ?? newKey();
      const { reference } = await store.insert({
        stream: operation.stream,
        method: operation.method,
        service: operation.service,
        path: operation.path,
        body,
        idempotencyKey,
        createdAt: now(),
      });
      changed(store);
      senderOf(operation.stream, store).poke();
      return { reference, idempotencyKey };
    },
    async delivery(reference): Promise<OutboxDelivery | null> {
      const row = await (await opened).byReference(reference);
      if (!row) return null;
      let answer: unknown = null;
      if (row.state === 'delivered' && row.answer) {
        try {
          answer = JSON.parse(row.answer);
        } catch {
          answer = row.answer;
        }
      }
      return { reference: row.reference, state: row.state, answer, lastError: row.lastError };
    },
    status: () => status,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async list() {
      return (await (await opened).undelivered()).map(view);
    },
    async retry(reference) {
      const store = await opened;
      await store.unpark(now(), reference);
      changed(store);
      await kickAll(store);
    },
    kick() {
      if (stopped) return;
      void opened.then(kickAll, () => undefined);
    },
    async drain(deadlineMs) {
      const store = await opened;
      const until = now() + deadlineMs;
      for (const stream of await store.pendingStreams()) senderOf(stream, store).kick(0);
      // One kick only: a stream that fails again keeps its back-off rather than hammering the back end.
      while (now() < until && (await store.pendingStreams()).length > 0) {
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
      return (await store.undelivered()).length;
    },
    busyReason() {
      const delivering = [...senders.values()].filter((sender) => sender.delivering);
      if (delivering.length === 0) return null;
      return delivering
        .map(({ stream }) => {
          const pending = status.streams[stream]?.pending ?? 0;
          return `${stream}: ${pending} ${pending === 1 ? 'operação' : 'operações'} em envio`;
        })
        .join(', ');
    },
    exportUndelivered: async () => (await opened).undelivered(),
    setAsideRecords: async () => (await opened).setAsideRecords(),
    stop() {
      stopped = true;
      senders.forEach((sender) => sender.stop());
    },
  };
}
