// Module bytes a warm terminal downloads for a start (boot, the login module,
// an operator's login with its prefetch or the operator still signed in, the
// till) when nothing changed on the back end, against a cold terminal's first
// start: the real app against the demo back end, counted by the back end.
import { afterAll, beforeAll, test } from 'vitest';

import type { AppHome, RunningApp } from '@brenko/e2e/support/app';
import { AppPool, SLOW, waitForBoot } from '@brenko/e2e/support/pairedShell';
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

const present = (app: RunningApp, selector: string) => app.session.execute<boolean>('return !!document.querySelector(arguments[0]);', selector);
const waitFor = (app: RunningApp, selector: string, what: string) => app.session.waitFor(async () => ((await present(app, selector)) ? true : undefined), what, SLOW);

async function type(app: RunningApp, testId: string, value: string): Promise<void> {
  await app.session.execute(
    `const input = document.querySelector('[data-testid="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[1]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    testId,
    value,
  );
}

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
  const login = '[data-testid="login-root"]';
  const till = '[data-layout-section="main"] [data-testid="caixa-products"]';
  await app.session.waitFor(async () => ((await present(app, login)) || (await present(app, till)) ? true : undefined), 'the login module or the till', SLOW);
  // A warm start may find the operator still signed in.
  if (await present(app, login)) {
    await type(app, 'login-username', 'bruno');
    await type(app, 'login-password', '4321');
    await app.session.execute(`document.querySelector('[data-testid="login-submit"]').click();`);
    await app.session.waitFor(
      async () => (app.stdout.includes('[shell-desktop][offline] prefetch concluído') ? true : undefined),
      'the prefetch after login',
      SLOW * 2,
    );
  }
  await app.session.execute(`history.pushState({}, '', '/caixa'); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`);
  await waitFor(app, '[data-layout-section="main"] [data-testid="caixa-products"]', 'the till');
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
