// A barcode scanner is a keyboard that types fast: 200 EAN-13 barcodes typed at 2 ms a character, each ended by
// Enter, into the till in the real window while a sale is under way. Every digit must land (every item on the
// coupon, the right quantities, no "not found"), and each Enter must reach the coupon quickly: the time from the
// Enter's key event to the first frame after its line changed, median and p99. BENCH_SCANS (default 200).
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, expect, test } from 'vitest';

import { AppPool } from '@brenko/e2e/support/pairedShell';
import { enter, lines, loggedInTill, openShift, waitForValue } from '@brenko/e2e/support/till';
import { testCa } from '@brenko/e2e/support/testCa';
import { DemoBackend } from '../demo/backend/server.mjs';
import { ean13CheckDigit } from '../demo/till-rules/index.mjs';
import { fixed, hostPid, loadAverage, median, report, repoRoot } from './pageBench';
import { focusWindowOf, typeWithX } from './xKeyboard';

const P99_GOAL_MS = 50;
const CHAR_PAUSE_MS = 2;
const scans = Number(process.env.BENCH_SCANS ?? 200);
// The unit-priced products of the demo catalogue, scanned in turn.
const CODES = ['1001', '1002', '1003', '1004', '2001', '2002', '2003', '3001', '3002', '4002'];
const barcode = (code: string) => {
  const first12 = `7891234${code.padStart(5, '0')}`;
  return `${first12}${ean13CheckDigit(first12)}`;
};

let backend: DemoBackend | undefined;
const pool = new AppPool(() => backend!);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
});

// In the page: each Enter as the page receives it (its first listener) and the end of the first frame that drew the
// coupon with its scan. An event's `timeStamp` is the X server's time of the key, on a clock of its own: beside the
// page's clock it shows how long keys queued before the page saw them. A frame ends
// with its rendering (its callbacks, style, layout and paint): the first task after it. A change made during a
// frame's callbacks is drawn by that frame, any other by the next one.
const PROBE = `
const [scans] = arguments;
const cart = document.querySelector('[data-testid="caixa-cart"]');
const line = document.querySelector('[data-testid="caixa-code"]');
const probe = { base: Number(cart.getAttribute('data-entries')), texts: [], enters: [], seen: [], committed: [], frames: [], drawn: [], keyStamps: [], keySeen: [], keys: 0, firstKey: null, lastKey: null };
window.__scanProbe = probe;
window.addEventListener('keydown', (event) => {
  probe.keys += 1;
  probe.keyStamps.push(event.timeStamp);
  probe.keySeen.push(performance.now());
  probe.firstKey ??= event.timeStamp;
  probe.lastKey = event.timeStamp;
  if (event.key === 'Enter') {
    probe.texts.push(line.value);
    probe.enters.push(event.timeStamp);
    probe.seen.push(performance.now());
  }
}, true);
let counted = 0;
let frame = 0;
let rendering = null;
const waiting = [];
const tick = () => {
  frame += 1;
  const number = frame;
  const start = performance.now();
  rendering = number;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const end = performance.now();
    if (rendering === number) rendering = null;
    if (waiting.some((entry) => entry.frame <= number)) probe.frames.push([start, end]);
    for (const entry of waiting.filter((entry) => entry.frame <= number)) {
      for (let i = entry.from; i < entry.to; i += 1) probe.drawn[i] = end;
      waiting.splice(waiting.indexOf(entry), 1);
    }
  };
  channel.port2.postMessage(null);
  if (counted < scans || waiting.length > 0) requestAnimationFrame(tick);
};
requestAnimationFrame(tick);
new MutationObserver(() => {
  const n = Number(cart.getAttribute('data-entries')) - probe.base;
  if (n <= counted) return;
  const at = performance.now();
  for (let i = counted; i < n; i += 1) probe.committed[i] = at;
  waiting.push({ frame: rendering ?? frame + 1, from: counted, to: n });
  counted = n;
}).observe(cart, { attributes: true, attributeFilter: ['data-entries'] });
`;

const percentile = (values: number[], p: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
};

test('scanner burst: no digit lost, every item on the coupon, Enter to line drawn', async () => {
  const loadBefore = loadAverage();
  backend = await new DemoBackend({ tls: testCa() }).start();
  const app = await loggedInTill(pool, backend, pool.home(), 'ana');
  await openShift(app, '100,00');
  // Mid-sale: a few items already on the coupon.
  await enter(app, '4001');
  await enter(app, '2*3003');
  // The probe counts from what the coupon shows: it must show these first.
  await waitForValue(app, () => lines(app), [['4001', 1], ['3003', 2]], 'the sale under way');
  await app.session.execute(PROBE, scans);

  const sequence = Array.from({ length: scans }, (_, i) => barcode(CODES[i % CODES.length]!));
  // The keys go to the window as the X server's: the window gets the keyboard focus first, as a click would.
  await focusWindowOf(hostPid(app.driver.child.pid!));
  await app.session.waitFor(() => app.session.execute<boolean>('return document.hasFocus() && document.activeElement?.getAttribute("data-testid") === "caixa-code";'), 'the input line focused', 30000);
  await typeWithX(sequence, CHAR_PAUSE_MS);
  // Every scan drawn, or nothing new for a while: then what was lost is said by the checks below.
  let last = { seen: '', at: Date.now() };
  await app.session.waitFor(async () => {
    const [drawn, keys] = await app.session.execute<[number, number]>('const p = window.__scanProbe; return [p.drawn.filter((t) => t !== undefined).length, p.keys];');
    if (drawn >= scans && keys >= scans * 14) return true;
    if (`${drawn}/${keys}` !== last.seen) last = { seen: `${drawn}/${keys}`, at: Date.now() };
    return Date.now() - last.at > 30000 ? true : undefined;
  }, 'every scan on the coupon', 300000);
  const probe = await app.session.execute<{ texts: string[]; enters: number[]; seen: number[]; committed: number[]; frames: [number, number][]; drawn: number[]; keyStamps: number[]; keySeen: number[]; keys: number; firstKey: number; lastKey: number }>('return window.__scanProbe;');
  if (probe.enters.length === 0) throw new Error(`no Enter reached the page (${probe.keys} keys did): the window did not have the keyboard focus`);
  const expected = new Map<string, number>([['4001', 1], ['3003', 2]]);
  for (const code of sequence) {
    const product = CODES.find((candidate) => barcode(candidate) === code)!;
    expected.set(product, (expected.get(product) ?? 0) + 1);
  }
  writeFileSync(path.join(repoRoot, 'build', 'bench-results', 'scanner-burst-probe.json'), JSON.stringify(probe));
  const shown = new Map(await lines(app));
  const message = await app.session.execute<string>(`return document.querySelector('[data-testid="caixa-message"]').textContent;`);
  const latencies = probe.seen.map((at, i) => probe.drawn[i]! - at);
  // The X server's clock and the page's differ by an offset: how long each key waited before the page saw it is
  // counted beyond the quickest key of the burst.
  const keyWaits = probe.keySeen.map((at, i) => at - probe.keyStamps[i]!);
  const quickest = Math.min(...keyWaits);
  const queued = keyWaits.map((wait) => wait - quickest);
  const pageWork = probe.seen.map((at, i) => probe.committed[i]! - at);
  // While keys wait their turn, the gap between two of them as the page sees them is what one key costs there.
  const backlogGaps = probe.keySeen.slice(1).flatMap((at, i) => (queued[i + 1]! > 20 ? [at - probe.keySeen[i]!] : []));
  const toFrame = probe.committed.map((at, i) => probe.drawn[i]! - at);
  const figures = {
    scans,
    enters: probe.enters.length,
    typingMs: fixed(probe.lastKey - probe.firstKey, 0),
    keys: probe.keys,
    msPerKey: fixed((probe.lastKey - probe.firstKey) / (probe.keys - 1), 2),
    enterToLineMedianMs: fixed(median(latencies), 2),
    enterToLineP99Ms: fixed(percentile(latencies, 99), 2),
    enterToLineMaxMs: fixed(Math.max(...latencies), 2),
    keyQueuedMedianMs: fixed(median(queued), 2),
    keyQueuedP99Ms: fixed(percentile(queued, 99), 2),
    pageToCoupon: { medianMs: fixed(median(pageWork), 2), p99Ms: fixed(percentile(pageWork, 99), 2) },
    backlogKeyGapMedianMs: backlogGaps.length > 0 ? fixed(median(backlogGaps), 2) : null,
    backlogKeys: backlogGaps.length,
    // The frames that drew scans, from their callbacks to the end of their rendering.
    frameRenderMedianMs: fixed(median(probe.frames.map(([start, end]) => end - start)), 2),
    frameRenderP99Ms: fixed(percentile(probe.frames.map(([start, end]) => end - start), 99), 2),
    framesWithScans: probe.frames.length,
    couponToFrame: { medianMs: fixed(median(toFrame), 2), p99Ms: fixed(percentile(toFrame, 99), 2) },
    scansTypedWrong: sequence.filter((code, i) => probe.texts[i] !== code).length,
    lostOrWrong: [...expected].filter(([code, quantity]) => shown.get(code) !== quantity).length,
    loadBefore,
    loadAfter: loadAverage(),
  };
  report('scanner-burst', figures);
  console.log(`RATIO scanner.enter-to-line-p99-ms ${figures.enterToLineP99Ms} goal ${P99_GOAL_MS} median ${figures.enterToLineMedianMs} ms, keys queued p99 ${figures.keyQueuedP99Ms} ms, ${figures.msPerKey} ms a key, load ${figures.loadAfter}`);
  expect(probe.keys).toBe(scans * 14);
  expect(probe.enters).toHaveLength(scans);
  expect(figures.scansTypedWrong).toBe(0);
  expect(Object.fromEntries(shown)).toEqual(Object.fromEntries(expected));
  expect(message).toMatch(/^1 × /);
});
