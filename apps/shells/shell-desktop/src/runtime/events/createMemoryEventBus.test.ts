import { describe, expect, test, vi } from 'vitest';

import { createMemoryEventBus } from './createMemoryEventBus';

describe('createMemoryEventBus', () => {
  test('delivers the envelope in subscription order, once per handler, only to its topic', () => {
    const bus = createMemoryEventBus();
    const seen: string[] = [];
    const first = (event: { topic: string }) => seen.push(`first:${event.topic}`);
    bus.subscribe('a', first);
    bus.subscribe('a', first);
    bus.subscribe('a', (event) => seen.push(`second:${JSON.stringify(event.payload)}`));
    bus.subscribe('b', () => seen.push('b'));
    bus.publish({ topic: 'a', payload: { n: 1 } });
    bus.publish({ topic: 'none' });
    expect(seen).toEqual(['first:a', 'second:{"n":1}']);
  });

  test('a throwing handler is logged and the rest still run; changes during a publish apply to the next one', () => {
    const bus = createMemoryEventBus();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const calls: string[] = [];
    let unsubscribeLast = () => {};
    bus.subscribe('t', () => {
      calls.push('thrower');
      unsubscribeLast();
      bus.subscribe('t', () => calls.push('late'));
      throw new Error('boom');
    });
    unsubscribeLast = bus.subscribe('t', () => calls.push('last'));
    bus.publish({ topic: 't' });
    expect(calls).toEqual(['thrower', 'last']);
    expect(error).toHaveBeenCalledWith('[shell-desktop] evento "t": handler falhou', expect.any(Error));
    error.mockRestore();
  });
});
