import { describe, expect, test, vi } from 'vitest';

import { openSqlOutboxStore, type OutboxSqlDatabase, type OutboxSqlHost } from './sqlOutboxStore';

/** A host whose database answers `quick_check` as told and records every statement. */
function host(opens: Array<'ok' | 'malformed' | Error>) {
  const executed: string[] = [];
  const database = (check: string): OutboxSqlDatabase => ({
    execute: async (query) => {
      executed.push(query.replace(/\s+/g, ' ').trim());
      return { rowsAffected: 1, lastInsertId: 1 };
    },
    select: async <T,>(query: string) => (query.startsWith('PRAGMA quick_check') ? [{ quick_check: check }] : []) as T[],
  });
  const sqlHost: OutboxSqlHost = {
    open: vi.fn(async () => {
      const next = opens.shift() ?? 'ok';
      if (next instanceof Error) throw next;
      return database(next === 'ok' ? 'ok' : '*** in database main *** Page 2: btreeInitPage() returns error code 11');
    }),
    setAside: vi.fn(async () => 'outbox.db.corrupt-20261217T120000Z'),
  };
  return { sqlHost, executed };
}

describe('openSqlOutboxStore', () => {
  test('opens durable: synchronous=FULL before anything else, then the schema', async () => {
    const { sqlHost, executed } = host(['ok']);
    await openSqlOutboxStore({ host: sqlHost, terminal: 'C01' });
    expect(executed[0]).toBe('PRAGMA synchronous=FULL;');
    expect(executed.some((query) => query.startsWith('CREATE TABLE IF NOT EXISTS outbox_operations'))).toBe(true);
    expect(sqlHost.setAside).not.toHaveBeenCalled();
  });

  test.each<[string, 'malformed' | Error]>([
    ['fails its check', 'malformed'],
    ['is not a database', new Error('cannot switch outbox.db to WAL mode: file is not a database')],
  ])('a database that %s is set aside, reported and replaced by an empty one', async (_case, first) => {
    const { sqlHost, executed } = host([first, 'ok']);
    const onSetAside = vi.fn();
    await openSqlOutboxStore({ host: sqlHost, terminal: 'C01', now: () => 42, onSetAside });
    expect(sqlHost.setAside).toHaveBeenCalledWith('corrupt');
    expect(onSetAside).toHaveBeenCalledWith({ file: 'outbox.db.corrupt-20261217T120000Z', reason: 'corrupt', operations: -1, at: 42 });
    expect(executed.at(-1)).toBe('INSERT INTO outbox_set_aside (file, reason, operations, at) VALUES ($1, $2, $3, $4);');
  });

  test('any other failure is not taken for corruption: nothing is set aside', async () => {
    const { sqlHost } = host([new Error('unable to open database file')]);
    await expect(openSqlOutboxStore({ host: sqlHost, terminal: 'C01' })).rejects.toThrow('unable to open database file');
    expect(sqlHost.setAside).not.toHaveBeenCalled();
  });
});
