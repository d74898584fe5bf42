// Paired warm start: process start → the paired shell booted ("BOOT OK
// (paired)", seen in the page as the shell's boot state "ready"), median of N
// runs, with the demo back end up and with it down; against it, process start
// → the pairing screen of an unpaired start.
//
//   node bench/paired-start.mjs APP_BINARY [RUNS]
//
// The demo back end listens on https://localhost:8443, where the end-to-end
// build pairs. One home is paired once; every warm start reuses it.
// BENCH_COMPARE_APP names a second build of the app, measured in the same
// turns with a home of its own.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { createThrowawayCa, DemoBackend } from '../demo/backend/server.mjs';
import { environment, sessionBus } from './pairedTerminal.mjs';
import { children, endProcessTree, removeHome } from './processes.mjs';
import { freePort, wd } from './webdriverClient.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [appBinary, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 10);
const PAIRING_PORT = 8443;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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
async function timeTo(binary, home, caFile, condition, extraArgs = [], timeoutMs = 60000) {
  const stamp = path.join(home, 'stamp');
  const env = environment(home, stamp);
  const bus = await sessionBus(env);
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  let sid;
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
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: path.join(here, 'stamp-exec.sh'), args: [binary, ...args] } } },
    });
    sid = session.sessionId;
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
    if (reachedAt === null) throw new Error(`timed out waiting for ${condition}`);
    const startedMs = Number(BigInt(readFileSync(stamp, 'utf8').trim()) / 1000000n);
    return reachedAt - startedMs;
  } finally {
    const host = children(driver.pid)[0];
    if (sid) await wd(base, 'DELETE', `/session/${sid}`).catch(() => {});
    await endProcessTree([host, driver.pid, bus.pid]);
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
const homes = [];
const subjects = [{ label: '', binary: appBinary }];
if (process.env.BENCH_COMPARE_APP) subjects.push({ label: ' (compared app)', binary: process.env.BENCH_COMPARE_APP });
try {
  for (const subject of subjects) {
    subject.pairedHome = newHome();
    homes.push(subject.pairedHome);
    // Pair once, and let the registry and the layout reach the shell storage.
    await timeTo(subject.binary, subject.pairedHome, tls.caFile, SHELL_DRAWN, [backend.issueDeepLink({ withPairCode: false })]);
  }
  const unpairedStart = (subject) => {
    const home = newHome();
    homes.push(home);
    return timeTo(subject.binary, home, tls.caFile, PAIRING_SCREEN);
  };
  const warmStart = (subject) => timeTo(subject.binary, subject.pairedHome, tls.caFile, BOOTED);

  // Unpaired and paired starts take turns, so that a change in the machine's load hits both alike.
  const series = async (backEnd) => {
    const samples = subjects.map(() => ({ unpaired: [], paired: [] }));
    for (let i = 0; i < runs; i += 1) {
      for (const [index, subject] of subjects.entries()) {
        samples[index].unpaired.push(await unpairedStart(subject));
        samples[index].paired.push(await warmStart(subject));
      }
    }
    return subjects.map((subject, index) => {
      const describe = (label, values) => {
        const value = median(values);
        console.log(
          `${label}${subject.label}, back end ${backEnd}: median ${value.toFixed(0)} ms of ${runs} ` +
            `(min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)})`,
        );
        return value;
      };
      const unpaired = describe('unpaired start → pairing screen', samples[index].unpaired);
      const paired = describe('paired warm start → BOOT OK', samples[index].paired);
      return paired / unpaired;
    });
  };
  const up = await series('up');
  await backend.stop();
  const down = await series('down');

  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  for (const [index, subject] of subjects.entries()) {
    console.log(
      `paired/unpaired${subject.label}: back end up ${up[index].toFixed(2)}x, back end down ${down[index].toFixed(2)}x ` +
        `(goal ≤ 1.3x, and ≤ 1500 ms on an idle terminal; load ${load})`,
    );
  }
  console.log(`RATIO paired-start.backend-up ${up[0].toFixed(2)} goal 1.3`);
  console.log(`RATIO paired-start.backend-down ${down[0].toFixed(2)} goal 1.3`);
} finally {
  await backend.stop().catch(() => {});
  for (const home of homes) removeHome(home);
  rmSync(tls.dir, { recursive: true, force: true });
}
