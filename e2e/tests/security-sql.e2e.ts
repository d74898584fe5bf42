import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, RunningApp } from '../support/app';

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
       const id = 'blob-' + Math.random();
       window.addEventListener('message', function onMessage(event) {
         const data = event.data;
         if (!data || data.type !== 'brenko:reply' || data.id !== id) return;
         window.removeEventListener('message', onMessage);
         const row = data.value[0];
         done({ kind: Object.prototype.toString.call(row.b), bytes: Array.from(row.b), empty: Object.prototype.toString.call(row.e) + row.e.length, text: row.t });
       });
       window.postMessage({ type: 'brenko:invoke', id, cmd: 'sql.select', args: { db, query: "SELECT x'00ff10' AS b, zeroblob(0) AS e, 'x' AS t;", values: [] } }, '*');`,
      db,
    );
    expect(row).toEqual({ kind: '[object Uint8Array]', bytes: [0, 255, 16], empty: '[object Uint8Array]0', text: 'x' });
  });
});
