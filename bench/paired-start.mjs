// Paired warm start: process start → the paired shell booted ("BOOT OK
// (paired)", seen in the page as the shell's boot state "ready"), median of N
// runs, with the demo back end up and with it down; against it, process start
// → the pairing screen of an unpaired start.
//
//   node bench/paired-start.mjs APP_BINARY [RUNS]
//
// The demo back end listens on https://localhost:8443, where the end-to-end
// build pairs. One home is paired once; every warm start reuses it.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { createThrowawayCa, DemoBackend } from '../demo/backend/server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [appBinary, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 10);
const PAIRING_PORT = 8443;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const freePort = () =>
  new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

async function wd(base, method, url, body) {
  const response = await fetch(base + url, {
    method,
    headers: body ? { 'content-type': 'application/json' } : undefined,
    body: body ? JSON.stringify(body) : undefined,
  });
  const json = await response.json();
  if (!response.ok) throw new Error(JSON.stringify(json.value));
  return json.value;
}

function newHome() {
  const home = mkdtempSync(path.join(tmpdir(), 'brenko-bench-paired-'));
  for (const dir of ['data', 'cache', 'config', 'resources']) mkdirSync(path.join(home, dir));
  writeFileSync(path.join(home, 'resources', 'distribution.json'), readFileSync(path.join(here, '../e2e/fixtures/distribution.json')));
  return home;
}

/**
 * Starts the app in `home` and polls the page until `condition` (a script
 * expression) holds; resolves with the milliseconds from process start.
 */
async function timeTo(home, caFile, condition, extraArgs = [], timeoutMs = 60000) {
  const stamp = path.join(home, 'stamp');
  const env = {
    ...process.env,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    NO_AT_BRIDGE: '1',
    BENCH_STAMP_FILE: stamp,
  };
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  env.DBUS_SESSION_BUS_ADDRESS = await new Promise((resolve) => bus.stdout.once('data', (data) => resolve(String(data).trim())));
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  try {
    for (let i = 0; i < 200; i += 1) {
      try {
        await fetch(`${base}/status`);
        break;
      } catch {
        await sleep(25);
      }
    }
    const args = ['--automation', '--resource-dir', path.join(home, 'resources'), '--extra-ca-file', caFile, ...extraArgs];
    const session = await wd(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: path.join(here, 'stamp-exec.sh'), args: [appBinary, ...args] } } },
    });
    const sid = session.sessionId;
    const deadline = Date.now() + timeoutMs;
    let reachedAt = null;
    while (Date.now() < deadline) {
      const done = await wd(base, 'POST', `/session/${sid}/execute/sync`, { script: `return !!(${condition});`, args: [] }).catch(() => false);
      if (done) {
        reachedAt = Date.now();
        break;
      }
      await sleep(20);
    }
    await wd(base, 'DELETE', `/session/${sid}`).catch(() => {});
    if (reachedAt === null) throw new Error(`timed out waiting for ${condition}`);
    const startedMs = Number(BigInt(readFileSync(stamp, 'utf8').trim()) / 1000000n);
    return reachedAt - startedMs;
  } finally {
    driver.kill();
    bus.kill();
    await sleep(300);
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};

const PAIRING_SCREEN = `document.querySelector('[data-testid="pairing-screen"]')`;
const BOOTED = `document.querySelector('[data-testid="paired-app"][data-boot="ready"]')`;
const SHELL_DRAWN = `${BOOTED} && !document.querySelector('[data-testid="paired-loading"]')`;

const tls = createThrowawayCa();
const backend = new DemoBackend({ tls });
// Other runs (end-to-end suites) may hold the pairing port for a moment.
for (const deadline = Date.now() + 120000; ; ) {
  try {
    await backend.start(PAIRING_PORT);
    break;
  } catch (error) {
    if (error.code !== 'EADDRINUSE' || Date.now() > deadline) throw error;
    await sleep(1000);
  }
}
const pairedHome = newHome();
const homes = [pairedHome];
try {
  // Pair once, and let the registry and the layout reach the shell storage.
  await timeTo(pairedHome, tls.caFile, SHELL_DRAWN, [backend.issueDeepLink({ withPairCode: false })]);

  const series = async (label, make) => {
    const samples = [];
    for (let i = 0; i < runs; i += 1) samples.push(await make());
    const value = median(samples);
    console.log(`${label}: median ${value.toFixed(0)} ms of ${runs} (min ${Math.min(...samples).toFixed(0)}, max ${Math.max(...samples).toFixed(0)})`);
    return value;
  };

  const unpaired = await series('unpaired start → pairing screen', async () => {
    const home = newHome();
    homes.push(home);
    return timeTo(home, tls.caFile, PAIRING_SCREEN);
  });
  const up = await series('paired warm start → BOOT OK, back end up', () => timeTo(pairedHome, tls.caFile, BOOTED));
  await backend.stop();
  const down = await series('paired warm start → BOOT OK, back end down', () => timeTo(pairedHome, tls.caFile, BOOTED));

  console.log(
    `paired/unpaired: back end up ${(up / unpaired).toFixed(2)}x, back end down ${(down / unpaired).toFixed(2)}x ` +
      `(goal ≤ 1500 ms and ≤ 1.3x; load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`,
  );
} finally {
  await backend.stop().catch(() => {});
  for (const home of homes) rmSync(home, { recursive: true, force: true });
  rmSync(tls.dir, { recursive: true, force: true });
}
