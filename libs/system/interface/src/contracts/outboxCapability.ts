/** Methods an operation may use: the outbox delivers changes, never reads. */
export type OutboxMethod = 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** An operation to deliver to the back end, in order within its stream, until it is delivered or refused. */
export interface OutboxOperation {
  method: OutboxMethod;
  /** Id of a service of the runtime configuration (for example "pdv-sales"). */
  service: string;
  /** Path under the service's base URL, starting with "/". */
  path: string;
  /** Sent as JSON; must have a JSON form and holds no secret (it is stored as is). */
  body: unknown;
  /** Operations of one stream are delivered one at a time, oldest first (for example "sales"). */
  stream: string;
  /** Sent as the "Idempotency-Key" header on every attempt; a fresh UUID when absent. */
  idempotencyKey?: string;
}

/** What `enqueue` gives back once the operation is on disk. */
export interface OutboxReceipt {
  /** The terminal's own reference, shown to the operator (for example "C01-000123"). */
  reference: string;
  idempotencyKey: string;
}

export type OutboxEntryState = 'pending' | 'parked' | 'delivered';

/** One operation as support sees it: never its body. */
export interface OutboxEntryView {
  reference: string;
  stream: string;
  method: OutboxMethod;
  service: string;
  path: string;
  state: OutboxEntryState;
  createdAt: number;
  attempts: number;
  /** When the next attempt is due (ms since the epoch); null once delivered or parked. */
  nextAttemptAt: number | null;
  lastStatus: number | null;
  /** The last failure, or the back end's message for a parked operation. */
  lastError: string | null;
  deliveredAt: number | null;
}

export interface OutboxStreamCounts {
  pending: number;
  parked: number;
}

export interface OutboxStatus {
  /** False until the outbox database is open. */
  ready: boolean;
  pending: number;
  /** Refused by the back end's rules: kept, waiting for support. */
  parked: number;
  streams: Record<string, OutboxStreamCounts>;
  /** Why the outbox cannot take operations, when it cannot. */
  error: string | null;
}

/** The back end's answer to a delivered operation (for example its sale number). */
export interface OutboxDelivery {
  reference: string;
  state: OutboxEntryState;
  /** The answer's JSON body once delivered, else null. */
  answer: unknown;
  lastError: string | null;
}

/** Durable delivery of changes to the back end: every operation is delivered once, across outages and restarts. */
export interface IOutboxCapability {
  /** Resolves once the operation is durable on disk; rejects with a clear message otherwise. */
  enqueue(operation: OutboxOperation): Promise<OutboxReceipt>;
  /** The state and answer of one operation, or null when the reference is unknown. */
  delivery(reference: string): Promise<OutboxDelivery | null>;
  /** Synchronous snapshot, for status lines. */
  status(): OutboxStatus;
  /** Called after every change of the counts or of an operation's state. */
  subscribe(listener: () => void): () => void;
  /** Pending and parked operations, oldest first. */
  list(): Promise<OutboxEntryView[]>;
  /** Parked operations go back to pending; every stream tries at once. With a reference, only that one. */
  retry(reference?: string): Promise<void>;
}
