import type { EventBusEvent, EventBusHandler, IEventBus } from '@mfe/interface';

/**
 * The paired shell's topic bus, on which the login module and the shell meet.
 * Handlers run synchronously in subscription order; a handler that throws is
 * logged and the others still run, and handlers added or removed during a
 * publish take effect from the next one.
 */
export function createMemoryEventBus(): IEventBus {
  const topics = new Map<string, Set<EventBusHandler>>();
  return {
    publish(event: EventBusEvent) {
      const handlers = topics.get(event.topic);
      if (!handlers) return;
      for (const handler of [...handlers]) {
        try {
          handler(event);
        } catch (error) {
          console.error(`[shell-desktop] evento "${event.topic}": handler falhou`, error);
        }
      }
    },
    subscribe(topic, handler) {
      let handlers = topics.get(topic);
      if (!handlers) {
        handlers = new Set();
        topics.set(topic, handlers);
      }
      handlers.add(handler);
      return () => {
        handlers.delete(handler);
      };
    },
  };
}
