// Start-up as the operator sees it, measured on the screen's pixels: process
// start → the first drawn content of the window ("first paint"), and for the
// app → the till ready for the first scan ("ready"): a paired terminal's warm
// start, with the demo back end up and with it down. Beside it, in the same
// interleaved runs, a bare WebKitGTK window and a Chromium app window on one
// static page; summed memory (PSS of every process of the tree) of each.
//
//   xvfb-run -s "-screen 0 1280x800x24" node bench/startup-pixels.mjs APP_BINARY BARE_BINARY [RUNS]
//
// The screen must be the windows' own size (1280x800): bench/pixel_watch.py
// captures all of it. "Ready" is read from the page only as a person would see
// it: the keyboard focus is on an editable field inside the till's feature slot
// and a key typed through WebDriver reaches that field. A till that draws no
// such field is reported as "till drawn" (its slot shows its controls) instead,
// with the reason beside the figure.
//
// Without Chromium (`chromium` not installed) the Chromium figures are left out.
// Every run's figures are kept in build/bench-results/startup-pixels.json, the
// capture taken for each first paint in build/bench-results/startup-pixels/.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { createThrowawayCa } from '../demo/backend/server.mjs';
import { driverUp, environment, newHome, prepareTerminal, sessionBus, STAMP_EXEC, startBackend, startedMsOf, TILL_SLOT } from './pairedTerminal.mjs';
import { children, descendants, endProcessTree, removeHome } from './processes.mjs';
import { freePort, wd } from './webdriverClient.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [appBinary, bareBinary, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 9);
// An older build measured in the same turns (paired warm start, back end up and down), with a home of its own.
const compareBinary = process.env.BENCH_COMPARE_APP || null;
const SHOTS = path.resolve(here, '../build/bench-results/startup-pixels');
const CHROMIUM = ['/usr/bin/chromium'].find((candidate) => existsSync(candidate));
const baselineUrl = 'file://' + path.join(here, 'baseline/page/index.html');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

/** Proportional set size of every process of the tree, in MiB: shared pages are counted once over the tree. */
function summedPssMiB(pids) {
  let kib = 0;
  for (const pid of pids) {
    try {
      const line = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').split('\n').find((l) => l.startsWith('Pss:'));
      kib += line ? Number(line.split(/\s+/)[1]) : 0;
    } catch {
      // ended meanwhile
    }
  }
  return kib / 1024;
}

/** The pixel watcher, once it has taken the background: its events as promises. */
async function watchPixels(timeoutS, png) {
  const child = spawn('/usr/bin/python3', [path.join(here, 'pixel_watch.py'), String(timeoutS), png], { stdio: ['ignore', 'pipe', 'inherit'] });
  const events = new Map();
  const waiters = new Map();
  const settle = (name, value) => {
    events.set(name, value);
    for (const resolve of waiters.get(name) ?? []) resolve(value);
  };
  createInterface({ input: child.stdout }).on('line', (line) => {
    const event = JSON.parse(line);
    settle(event.event, event);
    if (event.event === 'timeout') settle('painted', null);
  });
  child.on('exit', () => settle('painted', events.get('painted') ?? null));
  const next = (name) => (events.has(name) ? Promise.resolve(events.get(name)) : new Promise((resolve) => waiters.set(name, [...(waiters.get(name) ?? []), resolve])));
  await next('ready');
  return { painted: () => next('painted'), mapped: () => events.get('mapped') ?? null, stop: () => child.kill() };
}

const msAfter = (event, startedMs) => (event ? Number(BigInt(event.ns) / 1000000n) - startedMs : NaN);

const TILL_STATE = `
  const slot = ${TILL_SLOT};
  if (!slot || slot.querySelector('[data-testid="remote-mfe-loading"]')) return { state: 'none', path: location.pathname };
  const active = document.activeElement;
  const editable = !!active && slot.contains(active) && (active.tagName === 'INPUT' || active.tagName === 'TEXTAREA' || active.isContentEditable);
  const drawn = !!slot.querySelector('button, input, [role="button"]');
  return { state: editable ? 'focused' : drawn ? 'drawn' : 'none', path: location.pathname,
           value: editable ? (active.value ?? active.textContent) : null };`;
const FOCUSED_VALUE = `const active = document.activeElement; return active ? (active.value ?? active.textContent) : null;`;
const PROBE_KEY = '7';

/** Types one key as a keyboard does (WebDriver actions) and tells whether the focused field took it. */
async function keyReachesFocus(base, sid, before) {
  await wd(base, 'POST', `/session/${sid}/actions`, {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: PROBE_KEY }, { type: 'keyUp', value: PROBE_KEY }] }],
  });
  const after = await wd(base, 'POST', `/session/${sid}/execute/sync`, { script: FOCUSED_VALUE, args: [] });
  return typeof after === 'string' && after !== before && after.includes(PROBE_KEY);
}

/**
 * One start of a WebKit subject under WebKitWebDriver, watched on the screen.
 * `till` polls the page for the till; otherwise the run ends once the window painted.
 */
async function webkitRun({ binary, args, home, till, shot }) {
  const stamp = path.join(home, 'stamp');
  rmSync(stamp, { force: true });
  const env = environment(home, stamp);
  const bus = await sessionBus(env);
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  let sid;
  let pixels;
  try {
    await driverUp(base);
    pixels = await watchPixels(60, shot);
    const session = await wd(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: STAMP_EXEC, args: [binary, ...args] } } },
    });
    sid = session.sessionId;
    const result = { readyMs: NaN, tillDrawnMs: NaN, readySignal: null };
    if (till) {
      const deadline = Date.now() + 60000;
      while (Date.now() < deadline) {
        const seenAt = Date.now();
        const seen = await wd(base, 'POST', `/session/${sid}/execute/sync`, { script: TILL_STATE, args: [] }).catch(() => ({ state: 'none' }));
        if (seen.state !== 'none' && Number.isNaN(result.tillDrawnMs)) result.tillDrawnMs = seenAt;
        if (seen.state === 'focused' && (await keyReachesFocus(base, sid, seen.value).catch(() => false))) {
          result.readyMs = seenAt;
          result.readySignal = 'focused code field took a key';
          break;
        }
        // A till without a focused field: it has drawn its controls; give it a while to take the focus.
        if (seen.state === 'drawn' && Date.now() - result.tillDrawnMs > 5000) {
          result.readySignal = 'till drawn, no focused field in its slot';
          break;
        }
        await sleep(20);
      }
      if (Number.isNaN(result.tillDrawnMs)) throw new Error('the till never showed in its slot');
    }
    const painted = await pixels.painted();
    const startedMs = startedMsOf(stamp);
    const host = children(driver.pid)[0];
    if (!till) await sleep(1000);
    const paintMs = msAfter(painted, startedMs);
    // A page can take a key before the screen shows it (a starved compositor): ready is both.
    return {
      mappedMs: msAfter(pixels.mapped(), startedMs),
      paintMs,
      readyMs: Math.max(result.readyMs - startedMs, paintMs),
      tillDrawnMs: Math.max(result.tillDrawnMs - startedMs, paintMs),
      readySignal: result.readySignal,
      pssMiB: host ? summedPssMiB([host, ...descendants(host)]) : NaN,
    };
  } finally {
    pixels?.stop();
    const host = children(driver.pid)[0];
    if (sid) await wd(base, 'DELETE', `/session/${sid}`).catch(() => {});
    await endProcessTree([host, driver.pid, bus.pid]);
  }
}

/** One start of a Chromium app window on the static page, watched on the screen. */
async function chromiumRun({ home, shot }) {
  const stamp = path.join(home, 'stamp');
  const env = environment(home, stamp);
  const bus = await sessionBus(env);
  let browser;
  let pixels;
  try {
    pixels = await watchPixels(60, shot);
    // As root Chromium runs only without its sandbox; --test-type keeps the warning bar about it off the page.
    const flags = [
      ...(process.getuid?.() === 0 ? ['--no-sandbox', '--test-type'] : []),
      `--user-data-dir=${path.join(home, 'chromium')}`,
      '--no-first-run',
      '--no-default-browser-check',
      '--password-store=basic',
      '--window-position=0,0',
      '--window-size=1280,800',
      `--app=${baselineUrl}`,
    ];
    browser = spawn(STAMP_EXEC, [CHROMIUM, ...flags], { env, stdio: 'ignore' });
    const painted = await pixels.painted();
    await sleep(1000);
    const startedMs = startedMsOf(stamp);
    return {
      mappedMs: msAfter(pixels.mapped(), startedMs),
      paintMs: msAfter(painted, startedMs),
      pssMiB: summedPssMiB([browser.pid, ...descendants(browser.pid)]),
    };
  } finally {
    pixels?.stop();
    await endProcessTree([browser?.pid, bus.pid]);
  }
}

const median = (values) => {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const spread = (values) => {
  const kept = values.filter((v) => !Number.isNaN(v));
  return kept.length ? `${Math.min(...kept).toFixed(0)}–${Math.max(...kept).toFixed(0)}` : 'n/a';
};

mkdirSync(SHOTS, { recursive: true });
const tls = createThrowawayCa();
let backend = await startBackend(tls);
const homes = [];
let compared = null;
const samples = { bare: [], chromium: [], up: [], down: [], beforeUp: [], beforeDown: [] };
try {
  const terminal = await prepareTerminal(appBinary, backend, tls.caFile);
  homes.push(terminal.home);
  compared = compareBinary ? await prepareTerminal(compareBinary, backend, tls.caFile) : null;
  if (compared) homes.push(compared.home);
  const bare = async (i) => {
    const home = newHome('brenko-bench-bare-');
    try {
      samples.bare.push(await webkitRun({ binary: bareBinary, args: [baselineUrl], home, till: false, shot: path.join(SHOTS, `bare-${i}.png`) }));
    } finally {
      removeHome(home);
    }
  };
  const chromium = async (i) => {
    if (!CHROMIUM) return;
    const home = newHome('brenko-bench-chromium-');
    try {
      samples.chromium.push(await chromiumRun({ home, shot: path.join(SHOTS, `chromium-${i}.png`) }));
    } finally {
      removeHome(home);
    }
  };
  const app = async (series, i) =>
    samples[series].push(await webkitRun({ binary: appBinary, args: terminal.args, home: terminal.home, till: true, shot: path.join(SHOTS, `app-${series}-${i}.png`) }));
  const before = async (series, i) => {
    if (!compared) return;
    samples[series].push(await webkitRun({ binary: compareBinary, args: compared.args, home: compared.home, till: true, shot: path.join(SHOTS, `${series}-${i}.png`) }));
  };

  // Turn by turn, so that a change in the machine's load hits every subject alike.
  for (let i = 0; i < runs; i += 1) {
    await bare(i);
    await chromium(i);
    await app('up', i);
    await before('beforeUp', i);
  }
  await backend.stop();
  backend = null;
  for (let i = 0; i < runs; i += 1) {
    await bare(runs + i);
    await app('down', i);
    await before('beforeDown', i);
  }
} finally {
  await backend?.stop().catch(() => {});
  for (const home of homes) removeHome(home);
  rmSync(tls.dir, { recursive: true, force: true });
}

writeFileSync(path.resolve(SHOTS, '../startup-pixels.json'), JSON.stringify({ load: load(), runs, samples }, null, 2));
const figure = (list, key) => median(list.map((sample) => sample[key]));
const describe = (label, list, keys) => {
  const parts = keys.map((key) => `${key} ${figure(list, key).toFixed(0)} (${spread(list.map((s) => s[key]))})`);
  console.log(`${label}, median of ${list.length}: ${parts.join(', ')}`);
};
const loadNow = load();
describe('bare WebKitGTK window', samples.bare, ['mappedMs', 'paintMs', 'pssMiB']);
if (samples.chromium.length) describe('Chromium app window', samples.chromium, ['mappedMs', 'paintMs', 'pssMiB']);
describe('app, paired warm start, back end up', samples.up, ['mappedMs', 'paintMs', 'tillDrawnMs', 'readyMs', 'pssMiB']);
describe('app, paired warm start, back end down', samples.down, ['mappedMs', 'paintMs', 'tillDrawnMs', 'readyMs', 'pssMiB']);
if (compared) {
  describe(`before (${compareBinary}), back end up`, samples.beforeUp, ['mappedMs', 'paintMs', 'tillDrawnMs', 'readyMs', 'pssMiB']);
  describe(`before (${compareBinary}), back end down`, samples.beforeDown, ['mappedMs', 'paintMs', 'tillDrawnMs', 'readyMs', 'pssMiB']);
}

const bareFirstPaint = figure(samples.bare, 'paintMs');
const chromiumFirstPaint = figure(samples.chromium, 'paintMs');
// A till without a focused code field: its drawn controls stand in for "ready", and the note says so.
const readyOf = (list) => {
  const ready = figure(list, 'readyMs');
  return Number.isNaN(ready) ? { ms: figure(list, 'tillDrawnMs'), note: `(${list[0]?.readySignal ?? 'no signal'})` } : { ms: ready, note: '' };
};
const up = readyOf(samples.up);
const down = readyOf(samples.down);
const note = `load ${loadNow}, ${runs} runs`;
console.log(`RATIO startup-pixels.first-paint-vs-bare ${(figure(samples.up, 'paintMs') / bareFirstPaint).toFixed(2)} goal 1.1 ${note}`);
console.log(`RATIO startup-pixels.ready-vs-bare-paint ${(up.ms / bareFirstPaint).toFixed(2)} goal 1.5 ${note} ${up.note}`.trimEnd());
console.log(`RATIO startup-pixels.ready-offline-vs-bare-paint ${(down.ms / bareFirstPaint).toFixed(2)} goal 1.5 ${note} ${down.note}`.trimEnd());
console.log(`RATIO startup-pixels.memory-vs-bare ${(figure(samples.up, 'pssMiB') / figure(samples.bare, 'pssMiB')).toFixed(2)} goal 1.2 ${note} summed PSS`);
if (samples.chromium.length) {
  console.log(`RATIO startup-pixels.ready-vs-chromium-paint ${(up.ms / chromiumFirstPaint).toFixed(2)} goal 1 ${note} ${up.note}`.trimEnd());
  console.log(`RATIO startup-pixels.memory-vs-chromium ${(figure(samples.up, 'pssMiB') / figure(samples.chromium, 'pssMiB')).toFixed(2)} goal 0.7 ${note} summed PSS`);
} else {
  console.log('Chromium is not installed (`bash scripts/setup.sh --bench`): its figures are left out');
}
