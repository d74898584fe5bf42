// Start-up benchmark: process start → the page's first script and → first paint,
// median of N runs, for the app and for a bare WebKitGTK window on a static
// page; peak RSS of the host and web processes.
//
//   node bench/startup.mjs APP_BINARY BASELINE_BINARY [RUNS]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [appBinary, baselineBinary, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 10);

const freePort = () =>
  new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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

function children(pid) {
  const out = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) out.push(Number(entry));
    } catch {
      // the process ended while the table was read
    }
  }
  return out;
}
function descendants(pid) {
  const all = [];
  for (const child of children(pid)) all.push(child, ...descendants(child));
  return all;
}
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
  const env = {
    ...process.env,
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    NO_AT_BRIDGE: '1',
    BENCH_STAMP_FILE: stamp,
  };
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve) => bus.stdout.once('data', (d) => resolve(String(d).trim())));
  env.DBUS_SESSION_BUS_ADDRESS = address;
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
  const session = await wd(base, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: path.join(here, 'stamp-exec.sh'), args: [binary, ...args] } } },
  });
  const sid = session.sessionId;
  let timing;
  for (let i = 0; i < 200; i++) {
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
  const hostPid = children(driver.pid).find((pid) => commandOf(pid).includes(path.basename(binary)) || commandOf(pid).includes('stamp-exec'));
  const tree = hostPid ? descendants(hostPid) : [];
  const web = tree.filter((pid) => commandOf(pid).includes('WebKitWebProcess'));
  const result = {
    firstScriptMs: timing.origin + timing.interactive - startedMs,
    firstPaintMs: timing.paint === null ? NaN : timing.origin + timing.paint - startedMs,
    hostRssMiB: (hostPid ? peakRssKiB(hostPid) : 0) / 1024,
    webRssMiB: Math.max(0, ...web.map(peakRssKiB)) / 1024,
  };
  await wd(base, 'DELETE', `/session/${sid}`).catch(() => {});
  driver.kill();
  bus.kill();
  await sleep(200);
  return result;
}

const median = (values) => {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};

async function measure(label, binary, args, prepare) {
  const samples = [];
  for (let i = 0; i < runs; i++) {
    const home = mkdtempSync(path.join(tmpdir(), 'brenko-bench-'));
    for (const d of ['data', 'cache', 'config']) mkdirSync(path.join(home, d));
    const extra = prepare ? prepare(home) : [];
    samples.push(await once(binary, [...args, ...extra], home));
    rmSync(home, { recursive: true, force: true });
  }
  const summary = Object.fromEntries(Object.keys(samples[0]).map((k) => [k, median(samples.map((s) => s[k]))]));
  console.log(label, JSON.stringify(summary));
  return summary;
}

const baselineUrl = 'file://' + path.join(here, 'baseline/page/index.html');
const app = await measure('app', appBinary, ['--automation'], (home) => {
  const resources = path.join(home, 'resources');
  mkdirSync(resources);
  writeFileSync(path.join(resources, 'distribution.json'), readFileSync(path.join(here, '../e2e/fixtures/distribution.json')));
  return ['--resource-dir', resources];
});
const baseline = await measure('baseline', baselineBinary, [baselineUrl]);
const ratio = (k) => (app[k] / baseline[k]).toFixed(2);
console.log(
  `ratios app/baseline (median of ${runs}): first script ${ratio('firstScriptMs')}x, first paint ${ratio('firstPaintMs')}x, ` +
    `host RSS ${ratio('hostRssMiB')}x, web RSS ${ratio('webRssMiB')}x`,
);
