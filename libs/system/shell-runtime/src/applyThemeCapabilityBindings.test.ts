import { describe, expect, test, vi } from 'vitest';

import { applyThemeCapabilityBindings } from './applyThemeCapabilityBindings';
import { createCapabilityRegistry } from './createCapabilityRegistry';

interface FakeCache {
  get(key: string): string;
  label: string;
}

function fakeCache(label: string): FakeCache {
  return {
    label,
    get(this: FakeCache, key: string) {
      return `${this.label}:${key}`;
    },
  };
}

const UNRESOLVED = 'Theme capability binding role="cache" use="cache-redis" não resolve: capability remota não carregada';

describe('applyThemeCapabilityBindings', () => {
  test('absent bindings register nothing', () => {
    const registry = createCapabilityRegistry();
    applyThemeCapabilityBindings({ registry, bindings: undefined, localFactories: {} });
    applyThemeCapabilityBindings({ registry, bindings: null, localFactories: {} });
    expect(registry.list()).toEqual([]);
  });

  test('a local id is made by its factory and registered under the role with the load record', () => {
    const registry = createCapabilityRegistry();
    const load = { strategy: 'read-through', collections: ['products'] };
    const factory = vi.fn(() => fakeCache('sqlite'));

    applyThemeCapabilityBindings({
      registry,
      bindings: { cache: { use: 'cache-sqlite', load } },
      localFactories: { 'cache-sqlite': factory },
    });

    expect(registry.require<FakeCache>('cache').label).toBe('sqlite');
    expect(registry.list().map((r) => r.manifest)).toEqual([
      { id: 'cache-sqlite', kind: 'cache', version: '0.0.0', scope: 'theme', load },
    ]);
  });

  test('every application makes a new API object; holders of the old one keep it', () => {
    const registry = createCapabilityRegistry();
    const input = {
      registry,
      bindings: { cache: { use: 'cache-sqlite' } },
      localFactories: { 'cache-sqlite': () => fakeCache('sqlite') },
    };
    applyThemeCapabilityBindings(input);
    const first = registry.require<FakeCache>('cache');
    applyThemeCapabilityBindings(input);
    const second = registry.require<FakeCache>('cache');

    expect(second).not.toBe(first);
    expect(first.get('k')).toBe('sqlite:k');
    expect(registry.list()).toHaveLength(1);
  });

  test('an unknown id registers a proxy that fails at its first read with the "não resolve" message', () => {
    const registry = createCapabilityRegistry();
    applyThemeCapabilityBindings({ registry, bindings: { cache: { use: 'cache-redis' } }, localFactories: {} });

    const proxy = registry.require<FakeCache>('cache');
    expect(proxy).toBeTruthy();
    expect(() => proxy.get('k')).toThrow(new Error(UNRESOLVED));
    // Only reads are forwarded.
    expect('get' in proxy).toBe(false);
    expect(Object.keys(proxy)).toEqual([]);
  });

  test('the proxy resolves at each read to the implementation registered under its own kind, methods bound', () => {
    const registry = createCapabilityRegistry();
    applyThemeCapabilityBindings({ registry, bindings: { cache: { use: 'cache-redis' } }, localFactories: {} });
    const proxy = registry.require<FakeCache>('cache');

    registry.register({ manifest: { id: 'cache-redis', kind: 'cache-redis', version: '1.0.0', scope: 'realm' }, api: fakeCache('redis') });
    const { get } = proxy;
    expect(get('k')).toBe('redis:k');
    expect(proxy.label).toBe('redis');

    registry.register({ manifest: { id: 'cache-redis', kind: 'cache-redis', version: '1.1.0', scope: 'realm' }, api: fakeCache('redis-2') });
    expect(proxy.get('k')).toBe('redis-2:k');
  });

  test('ids inherited from Object are not local factories', () => {
    const registry = createCapabilityRegistry();
    applyThemeCapabilityBindings({ registry, bindings: { cache: { use: 'toString' } }, localFactories: {} });
    expect(() => registry.require<FakeCache>('cache').get('k')).toThrow('não resolve');
  });
});
