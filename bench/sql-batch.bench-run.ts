// The SQL bridge from the real window against native SQLite, before and after in
// one run:
// - 1,000 upserts: as one sql.batch call, and the older way (BEGIN, 1,000
//   sql.execute calls awaited one after another, COMMIT), against the same
//   statements run with the SQLite C API in one transaction (sql_bench);
// - one small select per call, against the same select in C++;
// - the floor of any bridge call (a command answered at once on the main thread).
//
// BENCH_COMPARE_APP names a second build (for example the landed one) measured
// in the same run as "before"; a build without sql.batch measures the rest.
// BENCH_ROUNDS (default 15) rounds of 1,000 upserts; BENCH_CALLS (default 300)
// select and floor calls. The page's clock ticks in whole milliseconds: calls
// are timed in groups of 50 and each figure is a median.
import { afterAll, test } from 'vitest';

import { APP_TITLE, RunningApp } from '@brenko/e2e/support/app';
import { PAGE_INVOKE, fixed, loadAverage, median, nativeMedians, report, rounds } from './pageBench';

// The statements of sql_bench.cpp, so that the figures compare.
const CREATE = 'CREATE TABLE IF NOT EXISTS shell_kv (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER NOT NULL);';
const UPSERT =
  'INSERT INTO shell_kv (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;';
const SELECT = 'SELECT value FROM shell_kv WHERE key = $1;';
const VALUE = '{"theme":"dark","tokens":{"primary":"#123456","radius":8}}';

/** The goal of the 1,000 inserts; the select is held to the same bound. */
const GOAL = 3;

const calls = Number(process.env.BENCH_CALLS ?? 300);

type PageFigures = {
  error?: string;
  floorUs: number[];
  selectUs: number[];
  perCallMs: number[];
  batchMs: number[] | null;
};

// As @mfe/desktop's invoke sends a call: arguments as JSON text when the build's
// relay reads them so, else as an object (the landed page library).
const SCRIPT = `${PAGE_INVOKE}
const [sql, calls, rounds, done] = arguments;
const call = (cmd, args) => !sql.textArgs ? invoke(cmd, args) : invokeWith({ cmd, argsJson: JSON.stringify(args) });
const db = 'sqlite:bench-batch.db';
const key = (i) => 'mfe_layout_theme__layout' + i;
const groupsOf50 = async (call) => {
  const means = [];
  for (let group = 0; group < calls / 50; group++) {
    const started = performance.now();
    for (let i = 0; i < 50; i++) await call(i);
    means.push(((performance.now() - started) * 1000) / 50);
  }
  return means;
};
(async () => {
  await call('sql.load', { db });
  await call('sql.execute', { db, query: sql.create, values: [] });
  for (let i = 0; i < 100; i++) await call('sql.execute', { db, query: sql.upsert, values: [key(i), sql.value, i] });
  for (let i = 0; i < 20; i++) await call('deep_link.get_current', {});
  const floorUs = await groupsOf50(() => call('deep_link.get_current', {}));
  const selectUs = await groupsOf50(async (i) => {
    const rows = await call('sql.select', { db, query: sql.select, values: [key(i)] });
    if (!Array.isArray(rows) || rows.length !== 1) throw new Error('unexpected rows: ' + JSON.stringify(rows));
  });
  const perCallMs = [];
  for (let round = 0; round < Math.min(rounds, 7); round++) {
    const started = performance.now();
    await call('sql.execute', { db, query: 'BEGIN;', values: [] });
    for (let i = 0; i < 1000; i++) await call('sql.execute', { db, query: sql.upsert, values: [key(i), sql.value, round] });
    await call('sql.execute', { db, query: 'COMMIT;', values: [] });
    perCallMs.push(performance.now() - started);
  }
  let batchMs = null;
  const probe = await call('sql.batch', { db, statements: [] }).then(() => true, () => false);
  if (probe) {
    batchMs = [];
    for (let round = 0; round < rounds; round++) {
      const started = performance.now();
      const statements = [];
      for (let i = 0; i < 1000; i++) statements.push({ query: sql.upsert, values: [key(i), sql.value, round] });
      const results = await call('sql.batch', { db, statements });
      if (!Array.isArray(results) || results.length !== 1000) throw new Error('unexpected batch answer');
      batchMs.push(performance.now() - started);
    }
  }
  done({ floorUs, selectUs, perCallMs, batchMs });
})().catch((e) => done({ error: String(e), floorUs: [], selectUs: [], perCallMs: [], batchMs: null }));
`;

const apps: RunningApp[] = [];
afterAll(async () => {
  for (const app of apps) await app.stop();
});

/** Launches `binary` (the build under test when absent) and measures it from its page. */
async function measure(binary: string | undefined, textArgs: boolean): Promise<PageFigures> {
  const underTest = process.env.SHELL_E2E_BINARY;
  if (binary) process.env.SHELL_E2E_BINARY = binary;
  let app: RunningApp;
  try {
    app = await RunningApp.launch();
  } finally {
    process.env.SHELL_E2E_BINARY = underTest;
  }
  apps.push(app);
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(600000);
  const figures = await app.session.executeAsync<PageFigures>(
    SCRIPT,
    { create: CREATE, upsert: UPSERT, select: SELECT, value: VALUE, textArgs },
    calls,
    rounds(15),
  );
  await app.stop();
  apps.splice(apps.indexOf(app), 1);
  if (figures.error) throw new Error(figures.error);
  return figures;
}

const summary = (figures: PageFigures) => ({
  floorMedianUs: fixed(median(figures.floorUs), 1),
  selectMedianUs: fixed(median(figures.selectUs), 1),
  insert1000PerCallMedianMs: fixed(median(figures.perCallMs), 2),
  insert1000BatchMedianMs: figures.batchMs ? fixed(median(figures.batchMs), 2) : null,
  selectGroupMeansUs: figures.selectUs.map((v) => fixed(v, 1)),
  perCallRoundsMs: figures.perCallMs.map((v) => fixed(v, 1)),
  batchRoundsMs: figures.batchMs?.map((v) => fixed(v, 1)) ?? null,
});

test('SQL bridge: 1,000 inserts in one batch and a small select, against native SQLite', async () => {
  const loadBefore = loadAverage();
  const compare = process.env.BENCH_COMPARE_APP;
  const before = compare ? summary(await measure(compare, false)) : null;
  const after = summary(await measure(undefined, true));
  const native = await nativeMedians('sql_bench');
  const nativeSelectUs = native?.BM_SelectOneRow_Native;
  const nativeInsertMs = native?.BM_Insert1000InTransaction_Native ? native.BM_Insert1000InTransaction_Native / 1000 : undefined;
  const over = (value: number | null | undefined, base: number | undefined) =>
    value !== null && value !== undefined && base ? fixed(value / base, 2) : null;
  const ratios = (figures: typeof after) => ({
    insert1000Batch: over(figures.insert1000BatchMedianMs, nativeInsertMs),
    insert1000PerCall: over(figures.insert1000PerCallMedianMs, nativeInsertMs),
    select: over(figures.selectMedianUs, nativeSelectUs),
    bridgeFloorOverNativeSelect: over(figures.floorMedianUs, nativeSelectUs),
  });
  report('sql-batch', {
    loadBefore,
    calls,
    rounds: rounds(15),
    compareApp: compare ?? null,
    nativeMediansUs: native ?? null,
    before: before ? { ...before, ratioToNative: ratios(before) } : null,
    after: { ...after, ratioToNative: ratios(after) },
  });
  const line = (name: string, value: number | null, note: string) =>
    console.log(`RATIO ${name} ${value ?? 'n/a'} goal ${GOAL} ${note}`.trimEnd());
  const was = (value: number | null | undefined) => (before ? `before ${value ?? 'n/a'}` : '');
  line(
    'sql.insert-1000',
    ratios(after).insert1000Batch,
    `one sql.batch call vs native; one call per insert ${ratios(after).insert1000PerCall}, ${was(ratios(before ?? after).insert1000PerCall)}`,
  );
  line(
    'sql.select',
    ratios(after).select,
    `one call vs native; the bridge floor alone ${ratios(after).bridgeFloorOverNativeSelect}, ${was(ratios(before ?? after).select)}`,
  );
});
