import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, CALL_HOST_JS, RunningApp } from '../support/app';

let app: RunningApp;
const db = 'sqlite:tavrion-cache.db';

beforeAll(async () => {
  app = await RunningApp.launch();
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(60000);
  expect(await app.invoke('sql.load', { db })).toMatchObject({ ok: true });
});
afterAll(async () => app?.stop());

describe('SQL bridge limits', () => {
  test('an endless recursive query is stopped with a clear error and the database stays usable', async () => {
    const endless = 'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) AS c FROM n;';
    expect(await app.invoke('sql.select', { db, query: endless, values: [] }, 60000)).toEqual({
      ok: false,
      error: 'statement stopped: it ran longer than 10000 ms',
    });
    expect(await app.invoke('sql.select', { db, query: 'SELECT 41 + 1 AS answer;', values: [] })).toEqual({ ok: true, value: [{ answer: 42 }] });
  });

  test('blob columns arrive as bytes', async () => {
    const row = await app.session.executeAsync<{ kind: string; bytes: number[]; empty: string; text: string }>(
      `const [db, done] = arguments;
       ${CALL_HOST_JS}
       callHost('sql.select', { db, query: "SELECT x'00ff10' AS b, zeroblob(0) AS e, 'x' AS t;", values: [] }).then((data) => {
         const row = data.value[0];
         done({ kind: Object.prototype.toString.call(row.b), bytes: Array.from(row.b), empty: Object.prototype.toString.call(row.e) + row.e.length, text: row.t });
       });`,
      db,
    );
    expect(row).toEqual({ kind: '[object Uint8Array]', bytes: [0, 255, 16], empty: '[object Uint8Array]0', text: 'x' });
  });
});

describe('SQL batch', () => {
  const create = { query: 'CREATE TABLE IF NOT EXISTS batch_e2e (id INTEGER PRIMARY KEY, name TEXT NOT NULL);', values: [] };
  const insert = (id: number, name: string | null) => ({ query: 'INSERT INTO batch_e2e (id, name) VALUES ($1, $2);', values: [id, name] });
  const names = async () => app.invoke('sql.select', { db, query: 'SELECT id, name FROM batch_e2e ORDER BY id;', values: [] }, 60000);

  test('several statements in one call through the window are kept together, with one result each', async () => {
    const rows = Array.from({ length: 200 }, (_, i) => insert(i + 1, `linha ${i + 1} ção ☕`));
    const outcome = await app.invoke('sql.batch', { db, statements: [create, ...rows] }, 60000);
    expect(outcome).toMatchObject({ ok: true });
    const results = (outcome as { value: { rowsAffected: number; lastInsertId: number }[] }).value;
    expect(results).toHaveLength(201);
    expect(results[0]).toEqual({ rowsAffected: 0, lastInsertId: 0 });
    expect(results[200]).toEqual({ rowsAffected: 1, lastInsertId: 200 });
    const stored = await names();
    expect(stored).toMatchObject({ ok: true });
    expect((stored as { value: unknown[] }).value).toHaveLength(200);
    expect((stored as { value: unknown[] }).value[199]).toEqual({ id: 200, name: 'linha 200 ção ☕' });
  });

  test('a failing statement rolls the whole batch back, is named by its index, and the database stays usable', async () => {
    const before = await names();
    expect(await app.invoke('sql.batch', { db, statements: [insert(1001, 'a'), insert(1002, 'b'), insert(1003, null)] }, 60000)).toEqual({
      ok: false,
      error: 'statement 2 of the batch failed, nothing was written: NOT NULL constraint failed: batch_e2e.name',
    });
    expect(await app.invoke('sql.batch', { db, statements: [insert(1001, 'a'), { query: 'COMMIT;', values: [] }] }, 60000)).toEqual({
      ok: false,
      error: 'statement 1 of the batch failed, nothing was written: a batch runs in a transaction of its own; BEGIN, COMMIT and ROLLBACK cannot be part of it',
    });
    expect(await app.invokeUnchecked('sql.batch', { db, statements: 'SELECT 1;' }, 60000)).toEqual({
      ok: false,
      error: 'invalid args: statements must be an array of {query, values}',
    });
    expect(await names()).toEqual(before);
    expect(await app.invoke('sql.batch', { db, statements: [insert(1001, 'depois')] }, 60000)).toEqual({
      ok: true,
      value: [{ rowsAffected: 1, lastInsertId: 1001 }],
    });
  });
});
