import type { ICapabilityRegistry, IOutboxCapability, OutboxStatus } from '@mfe/interface';

const OUTBOX_KIND = 'outbox';

/**
 * What a screen reads where no outbox is registered (a terminal that is not paired): one snapshot, so that
 * `useSyncExternalStore` sees a stable value. Operations still fail with the registry's own message.
 */
export const NO_OUTBOX_STATUS: OutboxStatus = Object.freeze({
  ready: false,
  pending: 0,
  parked: 0,
  streams: Object.freeze({}),
  error: 'nenhuma fila de envio neste terminal',
});

/** Looks the role "outbox" up on every call, like the cache facade. */
export function createOutboxFacade(registry: ICapabilityRegistry): IOutboxCapability {
  const bound = () => registry.require<IOutboxCapability>(OUTBOX_KIND);
  const present = () => registry.optional<IOutboxCapability>(OUTBOX_KIND);
  return {
    enqueue: async (operation) => bound().enqueue(operation),
    delivery: (reference) => bound().delivery(reference),
    status: () => present()?.status() ?? NO_OUTBOX_STATUS,
    subscribe: (listener) => present()?.subscribe(listener) ?? (() => undefined),
    list: () => bound().list(),
    retry: (reference) => bound().retry(reference),
  };
}
