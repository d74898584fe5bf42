import type { Outbox, OutboxSqlDatabase, OutboxSqlHost } from '@mfe/outbox';
import { describe, expect, test, vi } from 'vitest';

import type { SqlDatabase } from '../platform/host/sql';
import { emptyShellTables, wipeLocalData } from './wipeLocalData';

function fakeOutboxHost() {
  const executed: string[] = [];
  const db: OutboxSqlDatabase = {
    execute: async (query) => {
      executed.push(query.replace(/\s+/g, ' ').trim());
      return { rowsAffected: 0, lastInsertId: 0 };
    },
    select: async () => [],
  };
  const host: OutboxSqlHost = { open: async () => db, setAside: vi.fn(async () => 'outbox.db.undelivered-20261217T120000Z') };
  return { host, executed };
}

function fakeShellDatabase(tables: string[]) {
  const batches: string[][] = [];
  const db = {
    select: async () => tables.map((name) => ({ name })),
    batch: async (statements: { query: string }[]) => {
      batches.push(statements.map((statement) => statement.query));
      return [];
    },
  } as unknown as SqlDatabase;
  return { open: async () => db, batches };
}

const outboxLeaving = (left: number) => ({ drain: vi.fn(async () => left), stop: vi.fn() }) as unknown as Outbox & { drain: ReturnType<typeof vi.fn>; stop: ReturnType<typeof vi.fn> };

describe('wipeLocalData', () => {
  test('undelivered sales are set aside in a named file; every local table and the module cache are emptied', async () => {
    const { host, executed } = fakeOutboxHost();
    const shell = fakeShellDatabase(['shell_kv', 'cache', 'evil"; DROP TABLE x; --']);
    const clearModuleCache = vi.fn(async () => ({ removed: 3 }));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const outbox = outboxLeaving(2);

    await wipeLocalData({ outbox, outboxHost: host, open: shell.open, clearModuleCache, drainMs: 50 });

    expect(outbox.drain).toHaveBeenCalledWith(50);
    expect(host.setAside).toHaveBeenCalledWith('undelivered');
    expect(executed.at(-1)).toMatch(/^INSERT INTO outbox_set_aside .*/);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('2 operações não entregues antes da limpeza; guardadas em outbox.db.undelivered-20261217T120000Z'));
    expect(shell.batches).toEqual([['DELETE FROM "shell_kv";', 'DELETE FROM "cache";']]);
    expect(clearModuleCache).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });

  test('with everything delivered the outbox is emptied, and a failing or hung step does not stop the others', async () => {
    const { host, executed } = fakeOutboxHost();
    const clearModuleCache = vi.fn(() => new Promise<never>(() => undefined));
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);

    await wipeLocalData({
      outbox: outboxLeaving(0),
      outboxHost: host,
      open: () => Promise.reject(new Error('unable to open database file')),
      clearModuleCache,
      drainMs: 10,
      stepMs: 50,
    });

    expect(host.setAside).not.toHaveBeenCalled();
    expect(executed).toEqual(['DELETE FROM outbox_operations;']);
    expect(error).toHaveBeenCalledWith('[shell-desktop] limpeza das tabelas locais falhou:', expect.any(Error));
    expect(error).toHaveBeenCalledWith('[shell-desktop] limpeza do cache de módulos falhou:', expect.objectContaining({ message: expect.stringContaining('sem resposta') }));
    error.mockRestore();
  });

  test('emptyShellTables names only plain table names', async () => {
    const shell = fakeShellDatabase(['functional_lists', 'x y']);
    expect(await emptyShellTables(shell.open)).toEqual(['functional_lists']);
  });
});
