import type { ShellEvent } from '@mfe/interface';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { createPlatformEventBus } from './createPlatformEventBus';

function event(kind: string, payload: unknown = null): ShellEvent {
  return { kind, v: 1, emittedAt: '2026-01-01T00:00:00.000Z', scope: {}, payload };
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe('createPlatformEventBus', () => {
  test('delivers synchronously, in subscription order, only to the event kind', () => {
    const bus = createPlatformEventBus();
    const seen: string[] = [];
    bus.subscribe('cart.changed', (e) => seen.push(`first:${String(e.payload)}`));
    bus.subscribe('cart.changed', (e) => seen.push(`second:${String(e.payload)}`));
    bus.subscribe('other', () => seen.push('other'));

    bus.publish(event('cart.changed', 1));

    expect(seen).toEqual(['first:1', 'second:1']);
  });

  test('publishing a kind without subscribers does nothing, and the event is not replayed later', () => {
    const bus = createPlatformEventBus();
    expect(() => bus.publish(event('nobody'))).not.toThrow();
    const handler = vi.fn();
    bus.subscribe('nobody', handler);
    expect(handler).not.toHaveBeenCalled();
  });

  test('a throwing handler is logged and the next one still receives the event', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const bus = createPlatformEventBus();
    const failure = new Error('boom');
    const next = vi.fn();
    bus.subscribe('k', () => {
      throw failure;
    });
    bus.subscribe('k', next);

    expect(() => bus.publish(event('k'))).not.toThrow();
    expect(next).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('[platform-eventbus] handler for "k" threw:', failure);
  });

  test('the same handler subscribed twice is called once; unsubscribing twice is harmless', () => {
    const bus = createPlatformEventBus();
    const handler = vi.fn();
    const first = bus.subscribe('k', handler);
    bus.subscribe('k', handler);
    bus.publish(event('k'));
    expect(handler).toHaveBeenCalledTimes(1);

    first();
    first();
    bus.publish(event('k'));
    expect(handler).toHaveBeenCalledTimes(1);
  });

  test('a stale unsubscribe does not end a later subscription of the same handler', () => {
    const bus = createPlatformEventBus();
    const handler = vi.fn();
    const stale = bus.subscribe('k', handler);
    stale();
    bus.subscribe('k', handler);
    stale();
    bus.publish(event('k'));
    expect(handler).toHaveBeenCalledTimes(1);
  });

  test('during delivery: a new subscriber misses the event, a removed one gets nothing more, nested publish is delivered at once', () => {
    const bus = createPlatformEventBus();
    const seen: string[] = [];
    const late = vi.fn();
    let unsubscribeThird = () => {};
    bus.subscribe('k', (e) => {
      seen.push(`first:${String(e.payload)}`);
      if (e.payload === 'outer') {
        bus.subscribe('k', late);
        unsubscribeThird();
        bus.publish(event('nested', 'inner'));
      }
    });
    bus.subscribe('nested', () => seen.push('nested'));
    unsubscribeThird = bus.subscribe('k', () => seen.push('third'));

    bus.publish(event('k', 'outer'));

    expect(seen).toEqual(['first:outer', 'nested']);
    expect(late).not.toHaveBeenCalled();
    bus.publish(event('k', 'again'));
    expect(late).toHaveBeenCalledTimes(1);
  });
});
