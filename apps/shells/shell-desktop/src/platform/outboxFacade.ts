import type { ICapabilityRegistry, IOutboxCapability } from '@mfe/interface';

const OUTBOX_KIND = 'outbox';

/** Looks the role "outbox" up on every call, like the cache facade. */
export function createOutboxFacade(registry: ICapabilityRegistry): IOutboxCapability {
  const bound = () => registry.require<IOutboxCapability>(OUTBOX_KIND);
  return {
    enqueue: (operation) => bound().enqueue(operation),
    delivery: (reference) => bound().delivery(reference),
    status: () => bound().status(),
    subscribe: (listener) => bound().subscribe(listener),
    list: () => bound().list(),
    retry: (reference) => bound().retry(reference),
  };
}
