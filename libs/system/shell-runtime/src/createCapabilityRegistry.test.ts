import type { CapabilityRegistration } from '@mfe/interface';
import { describe, expect, test } from 'vitest';

import { createCapabilityRegistry } from './createCapabilityRegistry';

function reg(id: string, kind: string, api: unknown = { id, kind }): CapabilityRegistration {
  return { manifest: { id, kind, version: '1.0.0', scope: 'tenant' }, api };
}

const ids = (regs: CapabilityRegistration[]) => regs.map((r) => `${r.manifest.kind}/${r.manifest.id}`);

describe('createCapabilityRegistry', () => {
  test('re-registering an id replaces it within its kind and moves it to the end', () => {
    const registry = createCapabilityRegistry();
    const secondA = { which: 'second a' };
    registry.register(reg('a', 'cache', { which: 'first a' }));
    registry.register(reg('b', 'cache'));
    registry.register(reg('a', 'cache', secondA));

    expect(registry.require('cache')).toBe(secondA);
    expect(ids(registry.list())).toEqual(['cache/b', 'cache/a']);
  });

  test('the same id under two kinds is two registrations; list keeps first-registration order of kinds', () => {
    const registry = createCapabilityRegistry();
    registry.register(reg('cache-sqlite', 'cache-sqlite'));
    registry.register(reg('tx', 'transactions'));
    registry.register(reg('cache-sqlite', 'cache'));
    registry.register(reg('other', 'cache-sqlite'));
    // Re-registering into an existing kind does not move the kind.
    registry.register(reg('cache-sqlite', 'cache-sqlite'));

    expect(ids(registry.list())).toEqual([
      'cache-sqlite/other',
      'cache-sqlite/cache-sqlite',
      'transactions/tx',
      'cache/cache-sqlite',
    ]);
  });

  test('without an id the newest registration serves; with one, the matching registration', () => {
    const registry = createCapabilityRegistry();
    const a = { name: 'a' };
    const b = { name: 'b' };
    registry.register(reg('a', 'cache', a));
    registry.register(reg('b', 'cache', b));

    expect(registry.require('cache')).toBe(b);
    expect(registry.require('cache', 'a')).toBe(a);
    expect(registry.optional('cache', 'a')).toBe(a);
  });

  test.each([
    { kind: 'cache', id: 'missing', message: 'Capability not registered: cache (id=missing)' },
    { kind: 'nothing', id: undefined, message: 'Capability not registered: nothing' },
    { kind: 'nothing', id: 'a', message: 'Capability not registered: nothing (id=a)' },
  ])('require($kind, $id) throws "$message"; optional returns null', ({ kind, id, message }) => {
    const registry = createCapabilityRegistry();
    registry.register(reg('a', 'cache'));

    expect(() => registry.require(kind, id)).toThrow(new Error(message));
    expect(registry.optional(kind, id)).toBeNull();
  });

  test('list returns a copy: changing it does not change the registry', () => {
    const registry = createCapabilityRegistry();
    registry.register(reg('a', 'cache'));
    registry.list().pop();
    expect(ids(registry.list())).toEqual(['cache/a']);
  });
});
