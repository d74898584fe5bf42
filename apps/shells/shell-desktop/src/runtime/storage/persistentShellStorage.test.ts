import { afterEach, expect, test, vi } from 'vitest';

import { createFakeSqlite } from '../../test-support/fakeSqlite';
import { createPersistentShellStorage } from './persistentShellStorage';

afterEach(() => vi.useRealTimers());

test('a second write replaces the value and the time; an unknown key reads null', async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  const sql = createFakeSqlite();
  const storage = createPersistentShellStorage(sql.open);
  expect(await storage.getItem('mfe_dt_loja')).toBeNull();
  vi.setSystemTime(1000);
  await storage.setItem('mfe_dt_loja', '{"v":1}');
  vi.setSystemTime(2000);
  await storage.setItem('mfe_dt_loja', '{"v":2}');
  expect(await storage.getItem('mfe_dt_loja')).toBe('{"v":2}');
  expect([...sql.kv.values()]).toEqual([{ key: 'mfe_dt_loja', value: '{"v":2}', updated_at: 2000 }]);
});

test('concurrent first calls share one opening', async () => {
  const sql = createFakeSqlite();
  const storage = createPersistentShellStorage(sql.open);
  await Promise.all([storage.getItem('a'), storage.setItem('b', 'x'), storage.getItem('b')]);
  expect(sql.opened).toEqual(['sqlite:tavrion-cache.db']);
  expect(sql.statements.filter((s) => s.startsWith('CREATE TABLE'))).toHaveLength(1);
});

test('a failed opening is remembered and returned to every later call', async () => {
  const open = vi.fn().mockRejectedValue(new Error('disk I/O error'));
  const storage = createPersistentShellStorage(open);
  await expect(storage.getItem('a')).rejects.toThrow('disk I/O error');
  await expect(storage.setItem('a', 'v')).rejects.toThrow('disk I/O error');
  expect(open).toHaveBeenCalledTimes(1);
});

test('errors of a statement reach the caller', async () => {
  const sql = createFakeSqlite();
  const storage = createPersistentShellStorage(sql.open);
  await storage.getItem('warm-up');
  vi.spyOn(sql.db, 'select').mockRejectedValueOnce(new Error('database is locked'));
  await expect(storage.getItem('a')).rejects.toThrow('database is locked');
});
