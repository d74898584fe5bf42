// The terminal against hung servers and heavy SQL, measured from the real
// app's page:
// - the time of one more module request while 64 others hang at the server;
// - the host's memory with 200 hung mfeproxy requests, then 200 hung fetch-bridge calls,
//   and a few seconds after each lot has ended, against where it started;
// - a 50 MB SQLite blob selected through the SQL bridge: time and the host's peak memory;
// - the time until an endless recursive query is stopped.
// Prints figures and keeps them in build/bench-results/hostile-servers.json; asserts nothing about speed.
import type { ServerResponse } from 'node:http';

import { afterAll, beforeAll, test } from 'vitest';

import { APP_TITLE, RunningApp } from '@brenko/e2e/support/app';
import { FakeBackend } from '@brenko/e2e/support/fakeBackend';
import { fixed, hostPid, memoryKiB, report, resetPeak } from './pageBench';
import { printRatio } from './ratio';

let backend: FakeBackend;
let app: RunningApp;
const held: ServerResponse[] = [];
const hangs = () => backend.requests.filter((request) => request.path === '/hang').length;

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend
    .route('GET', '/hang', (_req, res) => void held.push(res))
    .route('GET', '/ok.js', (_req, res) => res.writeHead(200, { 'content-type': 'text/javascript' }).end('// ok'));
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(300000);
});
afterAll(async () => {
  for (const res of held) res.destroy();
  await app?.stop();
  await backend?.stop();
});

// Nothing in flight for a few seconds.
const quiet = () => new Promise((resolve) => setTimeout(resolve, 5000));
const proxyUrl = (target: string) => `mfeproxy://proxy/${encodeURIComponent(target)}`;

// Counts settled hung requests in window.__hungDone.
const START_HUNG = `
const [kind, urls] = arguments;
window.__hungDone ??= 0;
urls.forEach((url, i) => {
  if (kind === 'proxy') return void fetch(url).catch(() => {}).finally(() => window.__hungDone++);
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    window.__hungDone++;
    window.__bridgeDone = (window.__bridgeDone ?? 0) + 1;
  };
  window.postMessage({ type: 'brenko:invoke', cmd: 'http.fetch', args: { rid: 90000 + i, url, method: 'GET', headers: [], body: null } }, '*', [channel.port2]);
});`;

const TIMED_FETCH = `
const [url, done] = arguments;
const started = performance.now();
fetch(url).then(async (r) => done({ status: r.status, ms: performance.now() - started }), (e) => done({ status: -1, ms: performance.now() - started, error: String(e) }));`;

const TIMED_INVOKE = `
const [cmd, args, done] = arguments;
const started = performance.now();
const channel = new MessageChannel();
channel.port1.onmessage = (event) => {
  const data = event.data;
  const value = data.ok ? data.value : null;
  done({ ok: data.ok, ms: performance.now() - started, error: data.error ?? null,
         size: value && value[0] && value[0].b ? (value[0].b.byteLength ?? value[0].b.length) : null });
};
window.postMessage({ type: 'brenko:invoke', cmd, args }, '*', [channel.port2]);`;

type Timed = { ok?: boolean; status?: number; ms: number; error?: string | null; size?: number | null };

// Each request either hangs at the server or, on a loaded machine, misses the connect time-out and settles.
async function waitForHangs(count: number): Promise<void> {
  const settledCount = async () => (await app.session.execute<number>('return window.__hungDone ?? 0')) as number;
  await app.session.waitFor(async () => hangs() + (await settledCount()) >= count, `${count} hung requests at the server`, 180000);
}

test('hung servers and heavy SQL', async () => {
  const host = hostPid(app.driver.child.pid!);
  // Warm up one module request and one bridge call.
  await app.session.executeAsync<Timed>(TIMED_FETCH, proxyUrl(`${backend.origin}/ok.js`));
  const atStart = memoryKiB(host);

  await app.session.execute(START_HUNG, 'proxy', Array.from({ length: 64 }, (_, i) => proxyUrl(`${backend.origin}/hang?a=${i}`)));
  await waitForHangs(64);
  const next = await app.session.executeAsync<Timed>(TIMED_FETCH, proxyUrl(`${backend.origin}/ok.js`));

  await app.session.execute(START_HUNG, 'proxy', Array.from({ length: 136 }, (_, i) => proxyUrl(`${backend.origin}/hang?b=${i}`)));
  await waitForHangs(200);
  const with200Proxy = memoryKiB(host);
  const hungProxy = hangs();

  // Once they have timed out, the same for the fetch bridge.
  await app.session.waitFor(async () => (await app.session.execute<number>('return window.__hungDone')) >= 200, 'the hung module requests to end', 300000);
  const afterProxyEnded = memoryKiB(host);
  await quiet();
  const proxyIdle = memoryKiB(host);
  await app.session.execute(START_HUNG, 'bridge', Array.from({ length: 200 }, (_, i) => `${backend.origin}/hang?c=${i}`));
  await waitForHangs(400);
  const with200Bridge = memoryKiB(host);
  const hungBridge = hangs() - hungProxy;
  await app.session.waitFor(async () => (await app.session.execute<number>('return window.__bridgeDone ?? 0')) >= 200, 'the hung bridge calls to end', 300000);
  await quiet();
  const bridgeIdle = memoryKiB(host);

  const db = 'sqlite:bench-blob.db';
  await app.invoke('sql.load', { db });
  await app.invoke('sql.execute', { db, query: 'CREATE TABLE IF NOT EXISTS blobs (id INTEGER PRIMARY KEY, b BLOB);', values: [] });
  await app.invoke('sql.execute', { db, query: 'INSERT OR REPLACE INTO blobs (id, b) VALUES (1, randomblob(50000000));', values: [] });
  resetPeak(host);
  const beforeBlob = memoryKiB(host);
  const blob = await app.session.executeAsync<Timed>(TIMED_INVOKE, 'sql.select', { db, query: 'SELECT b FROM blobs WHERE id = 1;', values: [] });
  const afterBlob = memoryKiB(host);

  const endless = await app.session.executeAsync<Timed>(TIMED_INVOKE, 'sql.select', {
    db,
    query: 'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) AS c FROM n;',
    values: [],
  });

  report('hostile-servers', {
    moduleRequestWith64HungMs: fixed(next.ms, 1),
    moduleRequestWith64HungStatus: next.status,
    hostRssKiB: {
      atStart: atStart.rss,
      with200HungMfeproxy: with200Proxy.rss,
      afterTheyEnded: afterProxyEnded.rss,
      afterTheyEndedAndQuiet: proxyIdle.rss,
      with200HungBridge: with200Bridge.rss,
      afterBridgeCallsEndedAndQuiet: bridgeIdle.rss,
    },
    reachedTheServer: { mfeproxy: hungProxy, bridge: hungBridge },
    perHungMfeproxyRequestKiB: fixed((with200Proxy.rss - atStart.rss) / 200, 1),
    perHungBridgeRequestKiB: fixed((with200Bridge.rss - proxyIdle.rss) / 200, 1),
    keptPerEndedMfeproxyRequestKiB: fixed((proxyIdle.rss - atStart.rss) / 200, 1),
    keptPerEndedBridgeCallKiB: fixed((bridgeIdle.rss - proxyIdle.rss) / 200, 1),
    blob50MB: { ok: blob.ok, bytes: blob.size, ms: fixed(blob.ms, 1), hostRssBeforeKiB: beforeBlob.rss, hostPeakKiB: afterBlob.peak, error: blob.error },
    endlessQuery: { stoppedAfterMs: fixed(endless.ms, 1), error: endless.error },
  });
  printRatio('hostile/rss-after-200-hung-mfeproxy-ended-vs-start', proxyIdle.rss / atStart.rss, 1.1);
  printRatio('hostile/rss-after-200-hung-bridge-ended-vs-before', bridgeIdle.rss / proxyIdle.rss, 1.1);
});
