export { backoffDelay, retryAfterDelay, DEFAULT_BACKOFF, MAX_RETRY_AFTER_MS, type BackoffPolicy } from './backoff';
export { classifyAnswer, type AttemptClass } from './classifyAnswer';
export { createOutbox, type Outbox, type OutboxOptions } from './createOutbox';
export type { NewOutboxRow, OutboxRow, OutboxStore, SetAsideRecord, StateCount } from './outboxStore';
export {
  openSqlOutboxStore,
  setAsideUndelivered,
  type OutboxSqlDatabase,
  type OutboxSqlHost,
  type SqlOutboxStoreOptions,
} from './sqlOutboxStore';
export type { AttemptAnswer, DeliverFn, DeliveryRequest } from './streamSender';
