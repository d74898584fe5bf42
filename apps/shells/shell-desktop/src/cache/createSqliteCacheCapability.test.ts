import { describe, expect, test, vi } from 'vitest';

import { createFakeSqlite } from '../test-support/fakeSqlite';
import { createSqliteCacheCapability } from './createSqliteCacheCapability';

describe('version vectors', () => {
  test.each<[string, [string, unknown][], string]>([
    ['empty collection', [], '811c9dc5'],
    ['parity-test', [['a', { hello: 'world' }], ['b', 42]], '6ebc0590'],
    ['unicode-test', [['unicode', { txt: 'café ☕ 日本語 emoji 🎉 ção' }]], '22f14329'],
    ['big-test', [['big', { blob: 'x'.repeat(50000) }]], '5a515f2e'],
    ['quotes-test', [['quotes', 'linha "com aspas" e \\ barra']], 'e240868c'],
  ])('%s', async (collection, entries, expected) => {
    const cache = createSqliteCacheCapability(createFakeSqlite().open);
    for (const [key, value] of entries) await cache.set(collection, key, value);
    expect(await cache.version(collection)).toBe(expected);
  });
});

describe('entries', () => {
  test('values round-trip and invalidation removes one key or the whole collection', async () => {
    const cache = createSqliteCacheCapability(createFakeSqlite().open);
    await cache.set('parity-test', 'a', { hello: 'world' });
    await cache.set('parity-test', 'b', 42);
    await cache.set('other', 'a', true);
    expect(await cache.get('parity-test', 'a')).toEqual({ hello: 'world' });
    expect(await cache.get('parity-test', 'b')).toBe(42);
    expect(await cache.get('parity-test', 'missing')).toBeNull();

    await cache.invalidate('parity-test', 'a');
    expect(await cache.get('parity-test', 'a')).toBeNull();
    expect(await cache.get('parity-test', 'b')).toBe(42);

    await cache.invalidate('parity-test');
    expect(await cache.version('parity-test')).toBe('811c9dc5');
    expect(await cache.get('other', 'a')).toBe(true);
  });

  test('an empty-text key is a key, not a whole-collection invalidation', async () => {
    const cache = createSqliteCacheCapability(createFakeSqlite().open);
    await cache.set('c', '', 1);
    await cache.set('c', 'k', 2);
    await cache.invalidate('c', '');
    expect(await cache.get('c', 'k')).toBe(2);
  });

  test('corrupt JSON in a row reads as absent; an undefined value is refused by the table', async () => {
    const sql = createFakeSqlite();
    const cache = createSqliteCacheCapability(sql.open);
    await cache.set('c', 'k', 1);
    const stored = sql.cache.values().next().value!;
    stored.value = '{not json';
    expect(await cache.get('c', 'k')).toBeNull();
    await expect(cache.set('c', 'u', undefined)).rejects.toThrow('NOT NULL');
  });

  test('each instance opens the shared database once, on first use', async () => {
    const sql = createFakeSqlite();
    const cache = createSqliteCacheCapability(sql.open);
    expect(sql.opened).toEqual([]);
    await Promise.all([cache.get('c', 'a'), cache.version('c')]);
    expect(sql.opened).toEqual(['sqlite:tavrion-cache.db']);
    createSqliteCacheCapability(sql.open);
    expect(sql.opened).toHaveLength(1);
  });

  test('a failed open is final for the instance; a new instance tries again', async () => {
    const open = vi.fn().mockRejectedValueOnce(new Error('unable to open database file')).mockImplementation(createFakeSqlite().open);
    const broken = createSqliteCacheCapability(open);
    await expect(broken.get('c', 'k')).rejects.toThrow('unable to open database file');
    await expect(broken.set('c', 'k', 1)).rejects.toThrow('unable to open database file');
    expect(open).toHaveBeenCalledTimes(1);
    await expect(createSqliteCacheCapability(open).get('c', 'k')).resolves.toBeNull();
  });

  test('setMany stores every entry in one batch, or none when one cannot be stored', async () => {
    const sql = createFakeSqlite();
    const cache = createSqliteCacheCapability(sql.open);
    await cache.setMany([
      { collection: 'parity-test', key: 'a', value: { hello: 'world' } },
      { collection: 'parity-test', key: 'b', value: 42 },
    ]);
    expect(sql.batches).toEqual([2]);
    expect(await cache.version('parity-test')).toBe('6ebc0590');

    await expect(
      cache.setMany([
        { collection: 'parity-test', key: 'c', value: 1 },
        { collection: 'parity-test', key: 'u', value: undefined },
      ]),
    ).rejects.toThrow('statement 1 of the batch failed, nothing was written: NOT NULL constraint failed: cache.value');
    expect(await cache.get('parity-test', 'c')).toBeNull();
    await cache.setMany([]);
    expect(sql.batches).toEqual([2]);
  });
});
