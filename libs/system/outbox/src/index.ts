export { backoffDelay, retryAfterDelay, DEFAULT_BACKOFF, MAX_RETRY_AFTER_MS, type BackoffPolicy } from './backoff';
export { classifyAnswer, type AttemptClass } from './classifyAnswer';
export { createOutbox, type Outbox, type OutboxOptions } from './createOutbox';
export { createMemoryOutboxStore } from './memoryOutboxStore';
export type { NewOutboxRow, OutboxRow, OutboxStore, SetAsideRecord, StateCount } from './outboxStore';
export {
  OUTBOX_ENQUEUE_STATEMENTS,
  OUTBOX_SCHEMA,
  openSqlOutboxStore,
  setAsideUndelivered,
  type OutboxSqlDatabase,
  type OutboxSqlHost,
  type SqlOutboxStoreOptions,
} from './sqlOutboxStore';
export type { AttemptAnswer, DeliverFn, DeliveryRequest } from './streamSender';
