// The host's memory against large module answers the page gives up on: N
// concurrent mfeproxy requests (BENCH_BODIES, default 60) for 20 MiB bodies,
// each aborted by the page once its answer started. The host takes an answer
// from the network while its byte budget has room (its copy is refreshed) and
// fails the others clearly once they waited too long for room, so not every
// request reaches the server or ends there: the run is over once every page
// request has settled and every answer the server began has ended, with no new
// one for longer than the host lets a request wait. The peak RSS growth is
// compared with the budget and with the bodies asked for.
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
// The host's base time for one answer (30 s): past it no request still waits for room or a connection.
const HOST_WAIT_MS = 30_000;
let started = 0;
let ended = 0;
let completed = 0;
let lastServerEvent = Date.now();
const body = Buffer.alloc(BODY_SIZE, 'x');

beforeAll(async () => {
  backend = await new FakeBackend().start();
  backend.route('GET', '/big.js', (_req, res: ServerResponse) => {
    started += 1;
    lastServerEvent = Date.now();
    res.once('finish', () => (completed += 1));
    res.once('close', () => {
      ended += 1;
      lastServerEvent = Date.now();
    });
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
  const pageOutcomes = await app.session.executeAsync<Record<string, number>>(
    `const [urls, done] = arguments;
     const outcomes = {};
     const count = (what) => { outcomes[what] = (outcomes[what] ?? 0) + 1; };
     Promise.all(urls.map((url) => {
       const control = new AbortController();
       return fetch(url, { signal: control.signal }).then(
         async (r) => {
           // A refusal by the host names its reason in a short body; a module answer is given up at once.
           if (r.ok) count('status ' + r.status);
           else count('status ' + r.status + ': ' + (await r.text()).slice(0, 160));
           control.abort();
         },
         () => count('failed'),
       );
     })).then(() => done(outcomes), () => done(outcomes));`,
    urls,
  );
  // Every answer the server began has ended, and none began for longer than a request may wait in the host.
  await app.session.waitFor(
    async () => (started > 0 && ended === started && Date.now() - lastServerEvent > HOST_WAIT_MS + 5_000 ? true : undefined),
    'the host done with every answer',
    900_000,
  );
  const after = memoryKiB(host);
  const growthBytes = (after.peak - before.rss) * 1024;
  report('bodies-in-flight', {
    bodies: BODIES,
    pageOutcomes,
    answersBegunByTheServer: started,
    answersReadToTheEndByTheHost: completed,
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
}, 1_200_000);
