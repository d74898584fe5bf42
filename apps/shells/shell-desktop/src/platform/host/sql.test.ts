import { afterEach, describe, expect, test, vi } from 'vitest';

import { DesktopError, invoke } from '@mfe/desktop';

import { openSqlDatabase } from './sql';

vi.mock('@mfe/desktop', async (original) => ({ ...(await original<typeof import('@mfe/desktop')>()), invoke: vi.fn() }));
const invokeMock = vi.mocked(invoke);

/** A host that answers sql.load with its own handle and sql.batch with `batch`. */
function host(batch: (args: unknown) => unknown) {
  invokeMock.mockImplementation((async (cmd: string, args: unknown) => {
    if (cmd === 'sql.load') return 'handle:tavrion-cache.db';
    if (cmd === 'sql.batch') return batch(args);
    throw new Error(`unexpected command ${cmd}`);
  }) as typeof invoke);
}

afterEach(() => invokeMock.mockReset());

describe('batch', () => {
  test('sends every statement in one call on the loaded handle and answers one result per statement', async () => {
    const results = [
      { rowsAffected: 1, lastInsertId: 7 },
      { rowsAffected: 0, lastInsertId: 7 },
    ];
    host(() => results);
    const db = await openSqlDatabase('sqlite:tavrion-cache.db');
    const values: readonly unknown[] = Object.freeze(['k', 'v', 1]);

    await expect(db.batch([{ query: 'INSERT INTO t VALUES ($1, $2, $3);', values }, { query: 'DELETE FROM u;' }])).resolves.toEqual(
      results,
    );
    const batchCalls = invokeMock.mock.calls.filter(([cmd]) => cmd === 'sql.batch');
    expect(batchCalls).toEqual([
      [
        'sql.batch',
        {
          db: 'handle:tavrion-cache.db',
          statements: [
            { query: 'INSERT INTO t VALUES ($1, $2, $3);', values: ['k', 'v', 1] },
            { query: 'DELETE FROM u;', values: [] },
          ],
        },
      ],
    ]);
  });

  test("rejects with the host's message naming the failing statement", async () => {
    const message = 'statement 1 of the batch failed, nothing was written: NOT NULL constraint failed: cache.value';
    host(() => {
      throw new DesktopError('sql.batch', message);
    });
    const db = await openSqlDatabase('sqlite:tavrion-cache.db');
    await expect(db.batch([{ query: 'SELECT 1;' }, { query: 'SELECT 2;' }])).rejects.toMatchObject({ name: 'DesktopError', message });
  });

  test('an empty batch does nothing and asks nothing of the host', async () => {
    host(() => {
      throw new Error('not expected');
    });
    const db = await openSqlDatabase('sqlite:tavrion-cache.db');
    await expect(db.batch([])).resolves.toEqual([]);
    expect(invokeMock.mock.calls.map(([cmd]) => cmd)).toEqual(['sql.load']);
  });
});
