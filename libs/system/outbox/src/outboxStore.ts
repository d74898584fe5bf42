import type { OutboxEntryState, OutboxMethod } from '@mfe/interface';

/** One stored operation. */
export interface OutboxRow {
  id: number;
  reference: string;
  stream: string;
  method: OutboxMethod;
  service: string;
  path: string;
  /** The JSON text sent as the body. */
  body: string;
  idempotencyKey: string;
  createdAt: number;
  state: OutboxEntryState;
  attempts: number;
  nextAttemptAt: number;
  lastStatus: number | null;
  lastError: string | null;
  /** The answer's text once delivered. */
  answer: string | null;
  deliveredAt: number | null;
}

export type NewOutboxRow = Pick<OutboxRow, 'stream' | 'method' | 'service' | 'path' | 'body' | 'idempotencyKey' | 'createdAt'>;

export interface StateCount {
  stream: string;
  state: OutboxEntryState;
  count: number;
}

/** A database file the outbox set aside, with what it still held. */
export interface SetAsideRecord {
  file: string;
  reason: 'corrupt' | 'undelivered';
  operations: number;
  at: number;
}

/** Where the outbox keeps its operations; every write is durable once its promise resolves. */
export interface OutboxStore {
  /** Stores the operation, or finds the one already stored under its idempotency key. */
  insert(row: NewOutboxRow): Promise<{ id: number; reference: string }>;
  /** The oldest pending operation of the stream. */
  head(stream: string): Promise<OutboxRow | null>;
  /** Streams with pending operations. */
  pendingStreams(): Promise<string[]>;
  byReference(reference: string): Promise<OutboxRow | null>;
  delivered(id: number, answer: string, at: number): Promise<void>;
  park(id: number, attempts: number, status: number | null, error: string): Promise<void>;
  reschedule(id: number, attempts: number, nextAttemptAt: number, status: number | null, error: string): Promise<void>;
  /** Parked operations (one, or all) go back to pending, due at `at`. */
  unpark(at: number, reference?: string): Promise<void>;
  counts(): Promise<StateCount[]>;
  /** Pending and parked operations, oldest first. */
  undelivered(): Promise<OutboxRow[]>;
  /** Forgets delivered operations older than `before`, and all but the newest `keep` of them. */
  pruneDelivered(before: number, keep: number): Promise<void>;
  setAsideRecords(): Promise<SetAsideRecord[]>;
}
