// What the start-up benchmarks share about the app under WebKitWebDriver: a
// fresh home, its environment and session bus, the demo back end on the
// pairing port, and a paired terminal prepared once so that later starts are
// warm (paired, an operator signed in, the till's modules in the disk cache).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { DemoBackend } from '../demo/backend/server.mjs';
import { children, endProcessTree } from './processes.mjs';
import { freePort, wd } from './webdriverClient.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const PAIRING_PORT = 8443;
export const STAMP_EXEC = path.join(here, 'stamp-exec.sh');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function newHome(prefix) {
  const home = mkdtempSync(path.join(tmpdir(), prefix));
  for (const dir of ['data', 'cache', 'config', 'resources']) mkdirSync(path.join(home, dir));
  writeFileSync(path.join(home, 'resources', 'distribution.json'), readFileSync(path.join(here, '../e2e/fixtures/distribution.json')));
  return home;
}

export function environment(home, stamp) {
  return {
    ...process.env,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    NO_AT_BRIDGE: '1',
    BENCH_STAMP_FILE: stamp,
  };
}

/** A session bus of the run's own; its address goes into `env`. */
export async function sessionBus(env) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolve) => bus.stdout.once('data', (data) => resolve(String(data).trim())));
  return bus;
}

/** Resolves once the driver at `base` answers. */
export async function driverUp(base) {
  for (let i = 0; i < 200; i += 1) {
    try {
      await fetch(`${base}/status`);
      return;
    } catch {
      await sleep(25);
    }
  }
}

export const startedMsOf = (stamp) => Number(BigInt(readFileSync(stamp, 'utf8').trim()) / 1000000n);

// The till's slot: the feature slot's wrapper where the layout gives it one, else the main section holding the till.
export const TILL_SLOT = `(document.querySelector('[data-feature-slot="caixa"]') ||
  document.querySelector('[data-layout-section="main"] [data-testid^="caixa"]')?.closest('[data-layout-section="main"]'))`;

export async function startBackend(tls) {
  const backend = new DemoBackend({ tls });
  // Other runs may hold the pairing port for a moment.
  for (const deadline = Date.now() + 120000; ; ) {
    try {
      return await backend.start(PAIRING_PORT);
    } catch (error) {
      if (error.code !== 'EADDRINUSE' || Date.now() > deadline) throw error;
      await sleep(1000);
    }
  }
}

/**
 * Pairs a fresh home with `appBinary`, logs an operator in through the login form and opens the till once, so
 * that the next starts are warm. Resolves with the home and the arguments every later start passes.
 */
export async function prepareTerminal(appBinary, backend, caFile, prefix = 'brenko-bench-pixels-') {
  const home = newHome(prefix);
  const args = ['--automation', '--resource-dir', path.join(home, 'resources'), '--extra-ca-file', caFile];
  const stamp = path.join(home, 'stamp');
  const env = environment(home, stamp);
  const bus = await sessionBus(env);
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  let sid;
  const run = (script, ...values) => wd(base, 'POST', `/session/${sid}/execute/sync`, { script, args: values });
  const until = async (script, what) => {
    for (const deadline = Date.now() + 90000; Date.now() < deadline; await sleep(100)) {
      if (await run(script).catch(() => false)) return;
    }
    const shown = await run(`return location.pathname + ' | ' + document.body.innerText.slice(0, 400);`).catch(() => '?');
    throw new Error(`preparing the paired terminal: no ${what}; the page shows ${shown}`);
  };
  try {
    await driverUp(base);
    const session = await wd(base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: STAMP_EXEC, args: [appBinary, ...args, backend.issueDeepLink({ withPairCode: false })] } },
      },
    });
    sid = session.sessionId;
    await until(`return !!document.querySelector('[data-testid="login-username"]');`, 'login form');
    const type = `const input = document.querySelector('[data-testid="' + arguments[0] + '"]');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[1]);
      input.dispatchEvent(new Event('input', { bubbles: true }));`;
    await run(type, 'login-username', 'bruno');
    await run(type, 'login-password', '4321');
    await run(`document.querySelector('[data-testid="login-submit"]').click();`);
    await until(`return !location.pathname.startsWith('/login');`, 'way past the login screen');
    await run(`history.pushState({}, '', '/caixa'); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`);
    await until(`const slot = ${TILL_SLOT}; return !!slot && !slot.querySelector('[data-testid="remote-mfe-loading"]');`, 'till in its slot');
    // The disk copies and the session reach the storage before the app ends.
    await sleep(2000);
    return { home, args };
  } finally {
    const host = children(driver.pid)[0];
    if (sid) await wd(base, 'DELETE', `/session/${sid}`).catch(() => {});
    await endProcessTree([host, driver.pid, bus.pid]);
  }
}
