// The host's memory against large module answers the page gives up on: N
// concurrent mfeproxy requests (BENCH_BODIES, default 60) for 20 MiB bodies,
// each aborted by the page once its answer started. The host still takes each
// answer from the network (its copy is refreshed), holding at most its byte
// budget of bodies at once; the peak RSS growth is compared with that budget
// and with the bodies asked for.
import type { ServerResponse } from 'node:http';

import { afterAll, beforeAll, test } from 'vitest';

import { APP_TITLE, RunningApp } from '@brenko/e2e/support/app';
import { FakeBackend } from '@brenko/e2e/support/fakeBackend';
import { fixed, hostPid, loadAverage, memoryKiB, report, resetPeak } from './pageBench';
import { printRatio } from './ratio';

const BODIES = Number(process.env.BENCH_BODIES ?? 60);
const BODY_SIZE = 20 * 1024 * 1024;
// The host's budget for bodies in flight (HandlerSettings::bodies_budget_bytes).
const BUDGET = 256 * 1024 * 1024;

let backend: FakeBackend;
let app: RunningApp;
let ended = 0;
const body = Buffer.alloc(BODY_SIZE, 'x');

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend.route('GET', '/big.js', (_req, res: ServerResponse) => {
    res.once('close', () => (ended += 1));
    res.writeHead(200, { 'content-type': 'text/javascript', 'content-length': String(BODY_SIZE) }).end(body);
  });
  app = await RunningApp.launch({ extraCaFile: backend.caFile });
  await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
  await app.session.setScriptTimeout(600000);
});
afterAll(async () => {
  await app?.stop();
  await backend?.stop();
});

test(`${BODIES} aborted 20 MiB module answers: the host's peak memory against its budget`, async () => {
  const host = hostPid(app.driver.child.pid!);
  const load = loadAverage();
  resetPeak(host);
  const before = memoryKiB(host);
  const urls = Array.from({ length: BODIES }, (_, n) => `mfeproxy://proxy/${encodeURIComponent(`${backend.origin}/big.js?n=${n}`)}`);
  await app.session.executeAsync(
    `const [urls, done] = arguments;
     Promise.all(urls.map((url) => {
       const control = new AbortController();
       return fetch(url, { signal: control.signal }).then((r) => control.abort(), () => undefined);
     })).then(() => done(), () => done());`,
    urls,
  );
  // Every answer is taken to its end by the host, however long it waits for room.
  await app.session.waitFor(async () => (ended >= BODIES ? true : undefined), `the ${BODIES} answers ended`, 600000);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const after = memoryKiB(host);
  const growthBytes = (after.peak - before.rss) * 1024;
  report('bodies-in-flight', {
    bodies: BODIES,
    bodyBytes: BODY_SIZE,
    budgetBytes: BUDGET,
    load,
    hostMemoryKiB: { before, after },
    peakGrowthBytes: growthBytes,
    peakGrowthOverBudget: fixed(growthBytes / BUDGET),
    peakGrowthOverBodiesAskedFor: fixed(growthBytes / (BODIES * BODY_SIZE)),
  });
  printRatio('bodies-in-flight/peak-rss-growth-vs-budget', growthBytes / BUDGET, 1.5);
  printRatio('bodies-in-flight/peak-rss-growth-vs-bodies-asked', growthBytes / (BODIES * BODY_SIZE), 0.25);
});
