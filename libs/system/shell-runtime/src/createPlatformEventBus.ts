import type { IShellEventBus, ShellEventHandler } from '@mfe/interface';

/**
 * Synchronous delivery, no queue and no replay. One handler's exception is
 * logged and never reaches the publisher or the other handlers.
 */
export function createPlatformEventBus(): IShellEventBus {
  const handlersByKind = new Map<string, Set<ShellEventHandler>>();

  return {
    publish(event) {
      const handlers = handlersByKind.get(event.kind);
      if (!handlers) return;
      // A handler subscribed during this delivery must not see an event
      // published before it subscribed; one removed during it gets nothing more.
      for (const handler of [...handlers]) {
        if (!handlers.has(handler)) continue;
        try {
          handler(event);
        } catch (error) {
          console.error(`[platform-eventbus] handler for "${event.kind}" threw:`, error);
        }
      }
    },
    subscribe(kind, handler) {
      let handlers = handlersByKind.get(kind);
      if (!handlers) {
        handlers = new Set();
        handlersByKind.set(kind, handlers);
      }
      handlers.add(handler);
      let ended = false;
      return () => {
        if (ended) return;
        ended = true;
        const current = handlersByKind.get(kind);
        if (!current) return;
        current.delete(handler);
        if (current.size === 0) handlersByKind.delete(kind);
      };
    },
  };
}
