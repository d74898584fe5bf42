// The outbox, in one run:
// - enqueue from the real window through the SQL bridge, as the outbox writes a
//   sale (synchronous=FULL in WAL: durable when it resolves), median and p99,
//   against the same insert with the SQLite C API (sql_bench);
// - delivery of 1,000 sales queued during an outage of the demo back end (real
//   HTTPS, its sales service with one fsync per sale), once it is back: the
//   time, and how many requests of the stream were in flight at most.
// BENCH_ENQUEUES (default 400) enqueues; BENCH_QUEUED (default 1000) sales.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, test } from 'vitest';

import { APP_TITLE, RunningApp } from '@brenko/e2e/support/app';
import { caFetch } from '@brenko/e2e/support/caFetch';
import { testCa } from '@brenko/e2e/support/testCa';
import { createMemoryOutboxStore, createOutbox, OUTBOX_ENQUEUE_STATEMENTS, OUTBOX_SCHEMA } from '@mfe/outbox';
import { DemoBackend } from '../demo/backend/server.mjs';
import { PAGE_INVOKE, fixed, loadAverage, median, nativeMedians, report } from './pageBench';

const ENQUEUE_P99_GOAL_MS = 50;
const DELIVERY_GOAL_MS = 60_000;
const enqueues = Number(process.env.BENCH_ENQUEUES ?? 400);
const queued = Number(process.env.BENCH_QUEUED ?? 1000);

const SALE_BODY = JSON.stringify({
  operatorId: 'op-bruno',
  soldAt: '2026-12-17T12:00:00.000Z',
  items: [
    { sku: '1001', quantity: 3, unitPriceCents: 100 },
    { sku: '3001', quantity: 1, unitPriceCents: 500 },
  ],
  totalCents: 800,
});

const SCRIPT = `${PAGE_INVOKE}
const [sql, count, done] = arguments;
const db = 'sqlite:bench-outbox.db';
(async () => {
  await invoke('sql.load', { db });
  await invoke('sql.execute', { db, query: 'PRAGMA synchronous=FULL;', values: [] });
  for (const query of sql.schema) await invoke('sql.execute', { db, query, values: [] });
  const ms = [];
  for (let i = 0; i < count + 20; i++) {
    const key = 'bench-' + i + '-' + Math.random();
    const started = performance.now();
    await invoke('sql.execute', { db, query: sql.insert, values: ['sales', 'POST', 'pdv-sales', '/api/sales', sql.body, key, Date.now()] });
    const rows = await invoke('sql.select', { db, query: sql.findByKey, values: [key] });
    if (!Array.isArray(rows) || rows.length !== 1) throw new Error('unexpected rows: ' + JSON.stringify(rows));
    if (i >= 20) ms.push(performance.now() - started);
  }
  const synchronous = await invoke('sql.select', { db, query: 'PRAGMA synchronous;', values: [] });
  done({ ms, synchronous: synchronous[0] && synchronous[0].synchronous });
})().catch((e) => done({ error: String(e), ms: [] }));
`;

const percentile = (values: number[], p: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
};

let app: RunningApp | undefined;
let stateDir: string | undefined;
let backend: DemoBackend | undefined;
afterAll(async () => {
  await app?.stop();
  await backend?.stop();
  if (stateDir) rmSync(stateDir, { recursive: true, force: true });
});

async function measureEnqueue(): Promise<{ ms: number[]; synchronous: number }> {
  app = await RunningApp.launch();
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(600000);
  const figures = await app.session.executeAsync<{ ms: number[]; synchronous: number; error?: string }>(
    SCRIPT,
    { schema: OUTBOX_SCHEMA, insert: OUTBOX_ENQUEUE_STATEMENTS.insert, findByKey: OUTBOX_ENQUEUE_STATEMENTS.findByKey, body: SALE_BODY },
    enqueues,
  );
  await app.stop();
  app = undefined;
  if (figures.error) throw new Error(figures.error);
  return figures;
}

async function measureDelivery(): Promise<{ ms: number; maxInFlight: number; delivered: number; requests: number }> {
  stateDir = mkdtempSync(path.join(tmpdir(), 'outbox-bench-'));
  backend = await new DemoBackend({ tls: testCa(), stateDir }).start();
  const port = Number(new URL(backend.origin).port);
  const device = { deviceId: 'dev-bench', deviceSecret: 'x', tenantId: backend.tenant.tenantId, processedCommands: [] };
  backend.devices.set(device.deviceId, device);
  const token = backend.issueDeviceToken(device).accessToken;
  const fetchWithCa = caFetch(readFileSync(testCa().caFile));
  await backend.stop();

  const store = createMemoryOutboxStore();
  let inFlight = 0;
  let maxInFlight = 0;
  let requests = 0;
  const outbox = createOutbox({
    openStore: async () => store,
    deliver: async ({ url, method, headers, body, signal }) => {
      inFlight += 1;
      requests += 1;
      maxInFlight = Math.max(maxInFlight, inFlight);
      try {
        const response = await fetchWithCa(url, { method, headers, body, signal });
        return { status: response.status, retryAfter: response.headers.get('Retry-After'), text: await response.text() };
      } finally {
        inFlight -= 1;
      }
    },
    resolveService: () => `${backend!.origin}/__service/pdv-sales`,
    getToken: () => token,
  });
  for (let i = 0; i < queued; i += 1) {
    await outbox.enqueue({ method: 'POST', service: 'pdv-sales', path: '/api/sales', stream: 'sales', body: JSON.parse(SALE_BODY) });
  }
  // The first attempt meets the outage; the rest wait on their back-off.
  while (!store.rows[0]!.lastError) await new Promise((resolve) => setTimeout(resolve, 20));

  await backend.start(port);
  const started = performance.now();
  outbox.kick();
  while (store.rows.some((row) => row.state !== 'delivered')) await new Promise((resolve) => setTimeout(resolve, 20));
  const ms = performance.now() - started;
  outbox.stop();
  return { ms, maxInFlight, delivered: backend.service.sales.sales.length, requests };
}

test('outbox: enqueue latency against a plain SQLite insert; delivery of 1,000 sales after an outage', async () => {
  const loadBefore = loadAverage();
  const enqueue = await measureEnqueue();
  const native = await nativeMedians('sql_bench');
  const nativeInsertMs = native?.BM_OutboxInsertDurable_Native ? native.BM_OutboxInsertDurable_Native / 1000 : undefined;
  const medianMs = fixed(median(enqueue.ms), 2);
  const p99Ms = fixed(percentile(enqueue.ms, 99), 2);
  const delivery = await measureDelivery();
  report('outbox', {
    loadBefore,
    enqueues,
    synchronous: enqueue.synchronous,
    enqueueMedianMs: medianMs,
    enqueueP99Ms: p99Ms,
    nativeInsertMedianMs: nativeInsertMs ?? null,
    enqueueOverNativeMedian: nativeInsertMs ? fixed(medianMs / nativeInsertMs, 2) : null,
    delivery,
  });
  const ratio = nativeInsertMs ? fixed(medianMs / nativeInsertMs, 2) : 'n/a';
  console.log(`RATIO outbox.enqueue-p99-ms ${p99Ms} goal ${ENQUEUE_P99_GOAL_MS} median ${medianMs} ms; median over a native durable insert ${ratio} (synchronous=${enqueue.synchronous}); load ${loadAverage()}`);
  console.log(`RATIO outbox.deliver-1000-ms ${fixed(delivery.ms, 0)} goal ${DELIVERY_GOAL_MS} ${delivery.delivered} sales delivered after the outage, ${delivery.requests} requests`);
  console.log(`RATIO outbox.in-flight-per-stream ${delivery.maxInFlight} goal 1 requests of one stream at the same time, at most`);
});
