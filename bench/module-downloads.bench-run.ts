// Module bytes a warm terminal downloads for a start (boot, the login module,
// an operator's login with its prefetch or the operator still signed in, the
// till) when nothing changed on the back end, against a cold terminal's first
// start: the real app against the demo back end, counted by the back end.
import { afterAll, beforeAll, test } from 'vitest';

import type { AppHome } from '@brenko/e2e/support/app';
import { AppPool, BRUNO, openTill, signInIfAsked, SLOW, waitForBoot } from '@brenko/e2e/support/pairedShell';
import { testCa } from '@brenko/e2e/support/testCa';
import { DemoBackend } from '../demo/backend/server.mjs';
import { loadAverage, report } from './pageBench';
import { printRatio } from './ratio';

let backend: DemoBackend;
const pool = new AppPool(() => backend);

beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
}, 90000);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
});

type Traffic = { requests: number; bytes: number; notModified: number };
const traffic = (): Traffic => ({
  requests: backend.requests.filter((request) => request.path.startsWith('/mfe/')).length,
  bytes: backend.service.remotes.bytesServed,
  notModified: backend.service.remotes.filesNotModified,
});

async function start(home: AppHome, args: string[] = []): Promise<Traffic> {
  const before = traffic();
  const app = await pool.launch(home, args);
  await waitForBoot(app);
  // A warm start may find the operator still signed in.
  await signInIfAsked(app, BRUNO);
  await openTill(app);
  await pool.stop(app);
  const after = traffic();
  return { requests: after.requests - before.requests, bytes: after.bytes - before.bytes, notModified: after.notModified - before.notModified };
}

test('module bytes of a warm start against a cold one', async () => {
  const home = pool.home();
  const load = loadAverage();
  const cold = await start(home, [backend.issueDeepLink({ withPairCode: false })]);
  const warm = await start(home);
  report('module-downloads', { load, cold, warm });
  printRatio('module-downloads/warm-vs-cold-bytes', warm.bytes / cold.bytes, 0.05);
}, SLOW * 8);
