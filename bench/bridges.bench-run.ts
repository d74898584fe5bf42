// The page-to-host bridges, measured from the real app's page (with the floor of
// any bridge call, a command answered at once), against the same
// work done natively in C++ (sql_bench and fetch_bench of build/bench, run here
// when built):
// - SQL: one small select per call; BEGIN, 1,000 upserts with $n parameters and
//   COMMIT, each its own bridge call, awaited one after another;
// - http.fetch: one small GET per call to the fake back end, against a direct
//   libsoup GET of the same URL.
//
// The page's clock ticks in whole milliseconds: calls are timed in batches of 50
// and each figure is the median of the batch means.
//
// BENCH_ROUNDS (default 7) transaction rounds; BENCH_CALLS (default 300) select
// and fetch calls.
import { afterAll, beforeAll, test } from 'vitest';

import { APP_TITLE, RunningApp } from '@brenko/e2e/support/app';
import { FakeBackend } from '@brenko/e2e/support/fakeBackend';
import { PAGE_INVOKE, fixed, loadAverage, median, nativeMedians, report, rounds } from './pageBench';

// The statements of sql_bench.cpp, so that the figures compare.
const CREATE = 'CREATE TABLE IF NOT EXISTS shell_kv (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER NOT NULL);';
const UPSERT =
  'INSERT INTO shell_kv (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;';
const SELECT = 'SELECT value FROM shell_kv WHERE key = $1;';
const VALUE = '{"theme":"dark","tokens":{"primary":"#123456","radius":8}}';
const SMALL_BODY = JSON.stringify({ ok: true, items: Array.from({ length: 8 }, (_, i) => ({ id: i, name: `item-${i}` })) });

const calls = Number(process.env.BENCH_CALLS ?? 300);

let backend: FakeBackend;
let app: RunningApp;

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend.route('GET', '/api/small', (_req, res) => {
    res.writeHead(200, { 'content-type': 'application/json' }).end(SMALL_BODY);
  });
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(300000);
});
afterAll(async () => {
  await app?.stop();
  await backend?.stop();
});

type Timings = { error?: string; selectUs: number[]; transactionMs: number[] };

const SQL_SCRIPT = `${PAGE_INVOKE}
const [sql, calls, rounds, done] = arguments;
const db = 'sqlite:bench.db';
const key = (i) => 'mfe_layout_theme__layout' + i;
(async () => {
  await invoke('sql.load', { db });
  await invoke('sql.execute', { db, query: sql.create, values: [] });
  for (let i = 0; i < 100; i++) await invoke('sql.execute', { db, query: sql.upsert, values: [key(i), sql.value, i] });
  const selectUs = [];
  for (let batch = 0; batch < calls / 50; batch++) {
    const started = performance.now();
    for (let i = 0; i < 50; i++) {
      const rows = await invoke('sql.select', { db, query: sql.select, values: [key(i)] });
      if (!Array.isArray(rows) || rows.length !== 1) throw new Error('unexpected rows: ' + JSON.stringify(rows));
    }
    selectUs.push(((performance.now() - started) * 1000) / 50);
  }
  const transactionMs = [];
  for (let round = 0; round < rounds; round++) {
    const started = performance.now();
    await invoke('sql.execute', { db, query: 'BEGIN;', values: [] });
    for (let i = 0; i < 1000; i++) await invoke('sql.execute', { db, query: sql.upsert, values: [key(i), sql.value, round] });
    await invoke('sql.execute', { db, query: 'COMMIT;', values: [] });
    transactionMs.push(performance.now() - started);
  }
  done({ selectUs, transactionMs });
})().catch((e) => done({ error: String(e), selectUs: [], transactionMs: [] }));
`;

const FETCH_SCRIPT = `${PAGE_INVOKE}
const [url, calls, done] = arguments;
(async () => {
  const get = async (rid) => {
    const answer = await invoke('http.fetch', { rid, method: 'GET', url, headers: [], body: null });
    if (answer.status !== 200 || !(answer.body instanceof Uint8Array)) throw new Error('unexpected answer: ' + answer.status);
  };
  for (let i = 0; i < 20; i++) await get(i + 1); // the first calls open the connection
  const fetchUs = [];
  for (let batch = 0; batch < calls / 50; batch++) {
    const started = performance.now();
    for (let i = 0; i < 50; i++) await get(100 + batch * 50 + i);
    fetchUs.push(((performance.now() - started) * 1000) / 50);
  }
  done({ fetchUs, bytes: 0 });
})().catch((e) => done({ error: String(e), fetchUs: [] }));
`;

const FLOOR_SCRIPT = `${PAGE_INVOKE}
const [calls, done] = arguments;
(async () => {
  for (let i = 0; i < 20; i++) await invoke('deep_link.get_current', {});
  const floorUs = [];
  for (let batch = 0; batch < calls / 50; batch++) {
    const started = performance.now();
    for (let i = 0; i < 50; i++) await invoke('deep_link.get_current', {});
    floorUs.push(((performance.now() - started) * 1000) / 50);
  }
  done({ floorUs });
})().catch((e) => done({ error: String(e), floorUs: [] }));
`;

// The cost of any bridge call: a command answered at once on the host's main thread.
test('bridge floor: deep_link.get_current round trip', async () => {
  const loadBefore = loadAverage();
  const page = await app.session.executeAsync<{ error?: string; floorUs: number[] }>(FLOOR_SCRIPT, calls);
  if (page.error) throw new Error(page.error);
  report('bridge-floor', { loadBefore, calls, batchMeansUs: page.floorUs.map((v) => fixed(v, 1)), medianUs: fixed(median(page.floorUs), 1) });
});

test('SQL bridge: small select and 1,000 inserts in one transaction, vs the same statements in C++', async () => {
  const n = rounds(7);
  const loadBefore = loadAverage();
  const page = await app.session.executeAsync<Timings>(SQL_SCRIPT, { create: CREATE, upsert: UPSERT, select: SELECT, value: VALUE }, calls, n);
  if (page.error) throw new Error(page.error);
  const native = await nativeMedians('sql_bench');
  const select = median(page.selectUs);
  const transaction = median(page.transactionMs);
  const ratio = (numerator: number, name: string) => (native?.[name] ? fixed(numerator / native[name]!, 1) : null);
  report('sql-bridge', {
    loadBefore,
    selectCalls: calls,
    transactionRounds: n,
    pageSelectBatchMeansUs: page.selectUs.map((v) => fixed(v, 1)),
    pageSelectMedianUs: fixed(select, 1),
    pageTransactionMs: page.transactionMs.map((v) => fixed(v, 1)),
    pageTransactionMedianMs: fixed(transaction, 1),
    pagePerInsertUs: fixed((transaction * 1000) / 1002, 1),
    nativeMediansUs: native ?? null,
    selectRatioToNative: ratio(select, 'BM_SelectOneRow_Native'),
    selectRatioToService: ratio(select, 'BM_SelectOneRow_Service'),
    transactionRatioToNative: ratio(transaction * 1000, 'BM_Insert1000InTransaction_Native'),
    transactionRatioToService: ratio(transaction * 1000, 'BM_Insert1000InTransaction_Service'),
  });
});

test('fetch bridge: page → http.fetch → fake back end → page, vs a direct libsoup GET', async () => {
  const url = `${backend.origin}/api/small`;
  const loadBefore = loadAverage();
  // TLS connections the back end accepts: tells whether each side reuses its connection.
  let connections = 0;
  (backend as unknown as { server: import('node:https').Server }).server.on('secureConnection', () => connections++);
  const page = await app.session.executeAsync<{ error?: string; fetchUs: number[] }>(FETCH_SCRIPT, url, calls);
  if (page.error) throw new Error(page.error);
  const pageConnections = connections;
  connections = 0;
  const native = await nativeMedians('fetch_bench', { BENCH_FETCH_URL: url, BENCH_CA_FILE: backend.caFile });
  const pageMedian = median(page.fetchUs);
  const direct = native?.BM_LibsoupGet;
  report('fetch-bridge', {
    loadBefore,
    calls,
    bodyBytes: SMALL_BODY.length,
    pageBatchMeansUs: page.fetchUs.map((v) => fixed(v, 1)),
    pageMedianUs: fixed(pageMedian, 1),
    libsoupMedianUs: direct ?? null,
    ratioToLibsoup: direct ? fixed(pageMedian / direct, 1) : null,
    bridgeOverheadUs: direct ? fixed(pageMedian - direct, 1) : null,
    tlsConnections: { page: pageConnections, pageRequests: calls + 20, libsoup: connections },
  });
});
