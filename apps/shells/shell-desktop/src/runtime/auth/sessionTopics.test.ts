import type { EventBusHandler, IEventBus } from '@mfe/interface';
import { describe, expect, it } from 'vitest';

import { followSessionTopics, SESSION_TOPICS } from './sessionTopics';

function memoryBus(): IEventBus {
  const handlers = new Map<string, Set<EventBusHandler>>();
  return {
    publish: (event) => handlers.get(event.topic)?.forEach((handler) => handler(event)),
    subscribe(topic, handler) {
      const set = handlers.get(topic) ?? new Set();
      handlers.set(topic, set.add(handler));
      return () => set.delete(handler);
    },
  };
}

describe('followSessionTopics', () => {
  it('starts, replaces and ends the operator session from the login topics', () => {
    const bus = memoryBus();
    const seen: string[] = [];
    const stop = followSessionTopics(bus, {
      setOperatorSession: (token) => seen.push(`set ${token}`),
      clearOperatorSession: () => seen.push('clear'),
    });
    bus.publish({ topic: SESSION_TOPICS.set, payload: { session: { accessToken: 'a', user: { id: 'u' } } } });
    bus.publish({ topic: SESSION_TOPICS.refreshed, payload: { session: { accessToken: 'b' } } });
    bus.publish({ topic: SESSION_TOPICS.set, payload: { session: { accessToken: '' } } });
    bus.publish({ topic: SESSION_TOPICS.set, payload: { accessToken: 'not-in-session' } });
    bus.publish({ topic: SESSION_TOPICS.clear });
    stop();
    bus.publish({ topic: SESSION_TOPICS.set, payload: { session: { accessToken: 'late' } } });
    expect(seen).toEqual(['set a', 'set b', 'clear']);
  });
});
