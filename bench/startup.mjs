// Start-up benchmark: process start → the page's first script and → first paint,
// median of N runs, for the app and for a bare WebKitGTK window on a static
// page; peak RSS of the host and web processes. The app and the baseline take
// turns, run by run, so that a change in the machine's load hits both alike.
//
//   node bench/startup.mjs APP_BINARY BASELINE_BINARY [RUNS]
//
// BENCH_COMPARE_APP names a second build of the app (an older one, say), run
// in the same turns and reported beside the first.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { environment, sessionBus } from './pairedTerminal.mjs';
import { children, descendants, endProcessTree, removeHome } from './processes.mjs';
import { freePort, wd } from './webdriverClient.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const here = path.dirname(fileURLToPath(import.meta.url));
const [appBinary, baselineBinary, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 10);


function peakRssKiB(pid) {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmHWM:'));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch {
    return 0;
  }
}
function commandOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0];
  } catch {
    return '';
  }
}

async function once(binary, args, home) {
  const stamp = path.join(home, 'stamp');
  const env = environment(home, stamp);
  const bus = await sessionBus(env);
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    try {
      await fetch(base + '/status');
      break;
    } catch {
      await sleep(50);
    }
  }
  let sid;
  const hostOf = () =>
    children(driver.pid).find((pid) => commandOf(pid).includes(path.basename(binary)) || commandOf(pid).includes('stamp-exec'));
  try {
    const session = await wd(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: path.join(here, 'stamp-exec.sh'), args: [binary, ...args] } } },
    });
    sid = session.sessionId;
    let timing;
    for (let i = 0; i < 400; i++) {
      timing = await wd(base, 'POST', `/session/${sid}/execute/sync`, {
        script: `const nav = performance.getEntriesByType('navigation')[0];
          const paint = performance.getEntriesByType('paint');
          const fcp = paint.find((p) => p.name === 'first-contentful-paint') || paint.find((p) => p.name === 'first-paint');
          const root = document.getElementById('root');
          return { origin: performance.timeOrigin, interactive: nav ? nav.domInteractive : null,
                   paint: fcp ? fcp.startTime : null, rendered: !!(root && root.textContent) };`,
        args: [],
      });
      if (timing.rendered && timing.paint !== null) break;
      await sleep(50);
    }
    await sleep(300);
    const startedNs = BigInt(readFileSync(stamp, 'utf8').trim());
    const startedMs = Number(startedNs / 1000000n);
    const hostPid = hostOf();
    const tree = hostPid ? descendants(hostPid) : [];
    const web = tree.filter((pid) => commandOf(pid).includes('WebKitWebProcess'));
    return {
      firstScriptMs: timing.origin + timing.interactive - startedMs,
      firstPaintMs: timing.paint === null ? NaN : timing.origin + timing.paint - startedMs,
      hostRssMiB: (hostPid ? peakRssKiB(hostPid) : 0) / 1024,
      webRssMiB: Math.max(0, ...web.map(peakRssKiB)) / 1024,
    };
  } finally {
    const hostPid = hostOf();
    if (sid) await wd(base, 'DELETE', `/session/${sid}`).catch(() => {});
    await endProcessTree([hostPid, driver.pid, bus.pid]);
  }
}

const median = (values) => {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};

function newHome() {
  const home = mkdtempSync(path.join(tmpdir(), 'brenko-bench-'));
  for (const d of ['data', 'cache', 'config']) mkdirSync(path.join(home, d));
  return home;
}

const summarise = (samples) => Object.fromEntries(Object.keys(samples[0]).map((k) => [k, median(samples.map((s) => s[k]))]));

const appArgs = (home) => {
  const resources = path.join(home, 'resources');
  mkdirSync(resources);
  writeFileSync(path.join(resources, 'distribution.json'), readFileSync(path.join(here, '../e2e/fixtures/distribution.json')));
  return ['--automation', '--resource-dir', resources];
};
const baselineUrl = 'file://' + path.join(here, 'baseline/page/index.html');
const subjects = [
  { label: 'app', binary: appBinary, args: appArgs },
  { label: 'baseline', binary: baselineBinary, args: () => [baselineUrl] },
];
if (process.env.BENCH_COMPARE_APP) subjects.push({ label: 'compared app', binary: process.env.BENCH_COMPARE_APP, args: appArgs });

const samples = new Map(subjects.map((subject) => [subject.label, []]));
for (let i = 0; i < runs; i++) {
  for (const subject of subjects) {
    const home = newHome();
    try {
      samples.get(subject.label).push(await once(subject.binary, subject.args(home), home));
    } finally {
      removeHome(home);
    }
  }
}
const summaries = new Map(subjects.map(({ label }) => [label, summarise(samples.get(label))]));
for (const [label, summary] of summaries) console.log(label, JSON.stringify(summary));

const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const baseline = summaries.get('baseline');
const ratios = (label) => {
  const app = summaries.get(label);
  const ratio = (k) => app[k] / baseline[k];
  return { script: ratio('firstScriptMs'), paint: ratio('firstPaintMs'), host: ratio('hostRssMiB'), web: ratio('webRssMiB') };
};
for (const { label } of subjects.filter((subject) => subject.label !== 'baseline')) {
  const r = ratios(label);
  console.log(
    `ratios ${label}/baseline (median of ${runs}, load ${load}): first script ${r.script.toFixed(2)}x, ` +
      `first paint ${r.paint.toFixed(2)}x, host RSS ${r.host.toFixed(2)}x, web RSS ${r.web.toFixed(2)}x`,
  );
}
const app = ratios('app');
console.log(`RATIO startup.first-script ${app.script.toFixed(2)} goal 1.1`);
console.log(`RATIO startup.first-paint ${app.paint.toFixed(2)} goal 1.2`);
