// mfeproxy under load: 200 concurrent requests for 50 different allowed module
// files, fetched by the real app's page through mfeproxy, against the same 200
// requests made directly with curl (parallel, one connection each) to the same
// fake back end. Also the host process's memory: after each round against the
// bodies in flight (200 bodies), and once idle against where it started.
//
// BENCH_ROUNDS (default 7) rounds of each, alternated; BENCH_MFE_BODY_KIB
// (default 100) the size of each file.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, beforeAll, test } from 'vitest';

import { APP_TITLE, RunningApp } from '@brenko/e2e/support/app';
import { FakeBackend } from '@brenko/e2e/support/fakeBackend';
import { fixed, hostPid, loadAverage, median, memoryKiB, report, resetPeak, rounds } from './pageBench';
import { printRatio } from './ratio';

const FILES = 50;
const REQUESTS = 200;
const BODY_SIZE = Number(process.env.BENCH_MFE_BODY_KIB ?? 100) * 1024;

let backend: FakeBackend;
let app: RunningApp;
let scratch: string;

const fileBody = (i: number) => Buffer.from(`// module ${i}\n`.padEnd(BODY_SIZE, `export const x${i} = ${i};\n`));
const targets = Array.from({ length: REQUESTS }, (_, n) => `/mfe/static/js/${n % FILES}.chunk.js`);

beforeAll(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'brenko-bench-'));
  backend = await new FakeBackend().start();
  for (let i = 0; i < FILES; i++) {
    const body = fileBody(i);
    backend.route('GET', `/mfe/static/js/${i}.chunk.js`, (_req, res) => {
      res.writeHead(200, { 'content-type': 'application/javascript; charset=utf-8' }).end(body);
    });
  }
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(120000);
});
afterAll(async () => {
  await app?.stop();
  await backend?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

type PageRound = { ms: number; bytes: number; failures: string[] };

const PAGE_ROUND = `
const [urls, done] = arguments;
const started = performance.now();
// A request left unanswered is reported, not waited for.
const signal = () => (AbortSignal.timeout ? AbortSignal.timeout(60000) : undefined);
Promise.all(urls.map((url) => fetch(url, { signal: signal() }).then(async (r) => {
  const body = await r.arrayBuffer();
  return r.status === 200 ? { bytes: body.byteLength } : { failure: r.status + ' ' + new TextDecoder().decode(body).slice(0, 200) };
}, (e) => ({ failure: String(e) }))))
  .then((answers) => done({
    ms: performance.now() - started,
    bytes: answers.reduce((sum, a) => sum + (a.bytes ?? 0), 0),
    failures: answers.filter((a) => a.failure).map((a) => a.failure),
  }));
`;

// Asynchronous: the fake back end answers from this same process.
function curlRound(configFile: string): Promise<{ ms: number; ok: number }> {
  const started = process.hrtime.bigint();
  const curl = spawn('curl', ['--parallel', '--parallel-immediate', '--parallel-max', String(REQUESTS), '--cacert', backend.caFile,
    '--no-progress-meter', '--max-time', '120', '-w', '%{http_code}\\n', '-K', configFile], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  curl.stdout.setEncoding('utf8').on('data', (chunk: string) => (stdout += chunk));
  curl.stderr.setEncoding('utf8').on('data', (chunk: string) => (stderr += chunk));
  return new Promise((resolve, reject) => {
    curl.once('error', reject);
    curl.once('exit', (code) => {
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      if (code !== 0) return reject(new Error(`curl failed (${code}): ${stderr.slice(0, 500)}`));
      resolve({ ms, ok: stdout.split('\n').filter((status) => status === '200').length });
    });
  });
}

test('200 concurrent module requests: mfeproxy vs direct curl', async () => {
  // Each round asks for targets of its own (the back end ignores the query):
  // no copy on disk can stand in for a slow answer, every answer comes from
  // the network and is stored.
  const proxied = (round: number | string) =>
    targets.map((t) => `mfeproxy://proxy/${encodeURIComponent(`${backend.origin}${t}?round=${round}`)}`);
  const curlConfig = path.join(scratch, 'curl.conf');
  writeFileSync(curlConfig, targets.map((t) => `url = "${backend.origin}${t}"\noutput = "/dev/null"\n`).join(''));

  const host = hostPid(app.driver.child.pid!);
  const memoryAtStart = memoryKiB(host);
  const n = rounds(7);
  const proxyMs: number[] = [];
  const curlMs: number[] = [];
  const peakGrowthKiB: number[] = [];
  const afterRoundKiB: number[] = [];
  const loads: string[] = [];

  // Warm-up: connections, the heap.
  const warm = await app.session.executeAsync<PageRound>(PAGE_ROUND, proxied('warm-up'));
  if (warm.failures.length) throw new Error(`mfeproxy failures: ${warm.failures.slice(0, 3).join(' | ')}`);
  await curlRound(curlConfig);
  const memoryAfterWarmUp = memoryKiB(host);

  for (let round = 0; round < n; round++) {
    loads.push(loadAverage());
    resetPeak(host);
    const before = memoryKiB(host);
    const page = await app.session.executeAsync<PageRound>(PAGE_ROUND, proxied(round));
    const after = memoryKiB(host);
    if (page.failures.length || page.bytes !== REQUESTS * BODY_SIZE) {
      throw new Error(`mfeproxy round ${round}: ${page.failures.length} failures (${page.failures.slice(0, 3).join(' | ')}), ${page.bytes} bytes`);
    }
    proxyMs.push(page.ms);
    peakGrowthKiB.push(after.peak - before.rss);
    afterRoundKiB.push(after.rss);
    const direct = await curlRound(curlConfig);
    if (direct.ok !== REQUESTS) throw new Error(`curl round ${round}: ${direct.ok}/${REQUESTS} answers were 200`);
    curlMs.push(direct.ms);
  }

  // Idle: nothing in flight for a while.
  await new Promise((resolve) => setTimeout(resolve, 10000));
  const idle = memoryKiB(host);

  const proxy = median(proxyMs);
  const curl = median(curlMs);
  const growth = median(peakGrowthKiB);
  const bodiesInFlightKiB = (REQUESTS * BODY_SIZE) / 1024;
  const afterRoundOverBodies = (median(afterRoundKiB) - memoryAtStart.rss) / bodiesInFlightKiB;
  report('mfeproxy-load', {
    requests: REQUESTS,
    files: FILES,
    bodyBytes: BODY_SIZE,
    rounds: n,
    loadPerRound: loads,
    mfeproxyMs: proxyMs.map((v) => fixed(v, 1)),
    curlMs: curlMs.map((v) => fixed(v, 1)),
    medianMfeproxyMs: fixed(proxy, 1),
    medianCurlMs: fixed(curl, 1),
    ratioMfeproxyToCurl: fixed(proxy / curl),
    hostMemoryKiB: { atStart: memoryAtStart, afterWarmUp: memoryAfterWarmUp, afterEachRound: afterRoundKiB, idle },
    rssAfterRoundGrowthOverBodiesInFlight: fixed(afterRoundOverBodies),
    idleRssOverStart: fixed(idle.rss / memoryAtStart.rss),
    peakRssGrowthPerRoundKiB: peakGrowthKiB,
    medianPeakRssGrowthPerRequestKiB: fixed(growth / REQUESTS, 1),
    peakRssGrowthPerRequestOverBodySize: fixed((growth * 1024) / REQUESTS / BODY_SIZE),
    warmUpRoundMs: fixed(warm.ms, 1),
    warmUpHostRssGrowthPerRequestKiB: fixed((memoryAfterWarmUp.peak - memoryAtStart.rss) / REQUESTS, 1),
  });
  printRatio('mfeproxy-load/time-vs-curl', proxy / curl, 1.5);
  printRatio('mfeproxy-load/rss-after-round-growth-vs-bodies-in-flight', afterRoundOverBodies, 2);
  printRatio('mfeproxy-load/idle-rss-vs-start', idle.rss / memoryAtStart.rss, 1.1);
});
