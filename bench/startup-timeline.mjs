// The start-up's critical path, as one timeline from the exec of the program:
// the host's and the page's log lines (stamped as they reach this process),
// the page's own clock (navigation, first paint, every resource it loaded and
// every performance mark), up to the till's code field focused. A tool to find
// what to cut, not a benchmark: it prints no goal lines.
//
//   xvfb-run -s "-screen 0 1280x800x24" node bench/startup-timeline.mjs APP_BINARY [RUNS] [up|down]
//
// A paired terminal is prepared first (login, the till opened once), then
// started RUNS times (default 3) warm, with the demo back end up or down; the
// timeline of the run with the median ready time is printed, with the ready
// time of every run. Bind the pairing port in a namespace of your own:
// `unshare -n bash -c 'ip link set lo up && xvfb-run … node bench/startup-timeline.mjs …'`.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { readFileSync, rmSync } from 'node:fs';

import { createThrowawayCa } from '../demo/backend/server.mjs';
import { driverUp, environment, prepareTerminal, sessionBus, STAMP_EXEC, startBackend, startedMsOf, TILL_SLOT } from './pairedTerminal.mjs';
import { children, descendants, endProcessTree, removeHome } from './processes.mjs';
import { freePort, wd } from './webdriverClient.mjs';

const [appBinary, runsArg, backendArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 3);
const backendUp = (backendArg ?? 'up') !== 'down';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const TILL_FOCUSED = `const slot = ${TILL_SLOT}; const active = document.activeElement;
  return !!slot && !!active && slot.contains(active) && active.tagName === 'INPUT';`;
// The page's clock in wall-clock milliseconds: what it loaded and marked, and its paints.
const PAGE_TIMELINE = `
  const origin = performance.timeOrigin;
  const at = (t) => origin + t;
  const entries = [];
  const nav = performance.getEntriesByType('navigation')[0];
  if (nav) for (const key of ['fetchStart', 'responseEnd', 'domInteractive', 'domContentLoadedEventEnd', 'loadEventEnd']) entries.push({ at: at(nav[key]), what: 'page ' + key });
  for (const paint of performance.getEntriesByType('paint')) entries.push({ at: at(paint.startTime), what: 'page ' + paint.name });
  for (const mark of performance.getEntriesByType('mark')) entries.push({ at: at(mark.startTime), what: 'mark ' + mark.name });
  for (const r of performance.getEntriesByType('resource')) {
    entries.push({ at: at(r.startTime), what: 'load> ' + r.initiatorType + ' ' + r.name.slice(0, 110) });
    entries.push({ at: at(r.responseEnd), what: 'load< ' + r.initiatorType + ' ' + r.name.slice(0, 110) + ' (' + Math.round(r.responseEnd - r.startTime) + ' ms)' });
  }
  return entries;`;

/** PSS of each process of the tree (KiB), with its largest mappings: where the memory of a ready till goes. */
function memoryOf(pids) {
  return pids.flatMap((pid) => {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const mappings = new Map();
      let current = '[anon]';
      let total = 0;
      for (const line of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
        const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
        if (head) current = head[1] || '[anon]';
        else if (line.startsWith('Pss:')) {
          const kib = Number(line.split(/\s+/)[1]);
          total += kib;
          mappings.set(current, (mappings.get(current) ?? 0) + kib);
        }
      }
      const top = [...mappings].sort((a, b) => b[1] - a[1]).slice(0, 6).map(([file, kib]) => `${path.basename(file)} ${(kib / 1024).toFixed(1)}`);
      return [{ pid, name, mib: total / 1024, top }];
    } catch {
      return [];
    }
  });
}

function stampLines(stream, lines, source) {
  createInterface({ input: stream }).on('line', (line) => lines.push({ at: Date.now(), what: `${source} ${line.slice(0, 160)}` }));
}

async function timedRun(terminal) {
  const stamp = path.join(terminal.home, 'stamp');
  rmSync(stamp, { force: true });
  const env = environment(terminal.home, stamp);
  const bus = await sessionBus(env);
  const port = await freePort();
  // The driver hands its own output streams to the program it starts.
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  stampLines(driver.stdout, lines, 'out');
  stampLines(driver.stderr, lines, 'err');
  const base = `http://127.0.0.1:${port}`;
  let sid;
  try {
    await driverUp(base);
    const session = await wd(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: STAMP_EXEC, args: [appBinary, ...terminal.args] } } },
    });
    lines.push({ at: Date.now(), what: 'driver session created' });
    sid = session.sessionId;
    let readyAt = NaN;
    for (const deadline = Date.now() + 60000; Date.now() < deadline; await sleep(20)) {
      const seenAt = Date.now();
      if (await wd(base, 'POST', `/session/${sid}/execute/sync`, { script: TILL_FOCUSED, args: [] }).catch(() => false)) {
        readyAt = seenAt;
        break;
      }
    }
    lines.push({ at: readyAt, what: 'READY: the till focused its code field' });
    const page = await wd(base, 'POST', `/session/${sid}/execute/sync`, { script: PAGE_TIMELINE, args: [] });
    const host = children(driver.pid)[0];
    const memory = host ? memoryOf([host, ...descendants(host)]) : [];
    const started = startedMsOf(stamp);
    const timeline = [...lines, ...page].map((entry) => ({ ms: Math.round(entry.at - started), what: entry.what })).sort((a, b) => a.ms - b.ms);
    return { readyMs: readyAt - started, timeline, memory };
  } finally {
    const host = children(driver.pid)[0];
    if (sid) await wd(base, 'DELETE', `/session/${sid}`).catch(() => {});
    await endProcessTree([host, driver.pid, bus.pid]);
  }
}

const tls = createThrowawayCa();
let backend = await startBackend(tls);
let terminal = null;
const results = [];
try {
  terminal = await prepareTerminal(appBinary, backend, tls.caFile, 'brenko-bench-timeline-');
  if (!backendUp) {
    await backend.stop();
    backend = null;
  }
  for (let i = 0; i < runs; i += 1) results.push(await timedRun(terminal));
} finally {
  await backend?.stop().catch(() => {});
  if (terminal) removeHome(terminal.home);
  rmSync(tls.dir, { recursive: true, force: true });
}

const sorted = [...results].sort((a, b) => a.readyMs - b.readyMs);
const median = sorted[Math.floor((sorted.length - 1) / 2)];
console.log(`ready (ms after exec), back end ${backendUp ? 'up' : 'down'}: ${results.map((r) => r.readyMs).join(', ')}; load ${readFileSync('/proc/loadavg', 'utf8').trim()}`);
console.log(`timeline of the median run (${median.readyMs} ms):`);
for (const { ms, what } of median.timeline) console.log(`${String(ms).padStart(6)}  ${what}`);
console.log(`memory once ready (PSS, MiB), summed ${median.memory.reduce((sum, p) => sum + p.mib, 0).toFixed(1)}:`);
for (const { pid, name, mib, top } of median.memory) console.log(`${name.padEnd(16)} ${pid} ${mib.toFixed(1).padStart(6)}  ${top.join(', ')}`);
