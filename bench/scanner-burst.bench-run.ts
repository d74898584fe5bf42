// A barcode scanner is a keyboard that types fast: 200 EAN-13 barcodes typed at 2 ms a character, each ended by
// Enter, into the till in the real window while a sale is under way. Every digit must land (every item on the
// coupon, the right quantities, no "not found"), and each Enter must reach the coupon quickly: the time from the
// Enter's key event to the first frame after its line changed, median and p99. BENCH_SCANS (default 200).
import { afterAll, expect, test } from 'vitest';

import { AppPool } from '@brenko/e2e/support/pairedShell';
import { enter, lines, loggedInTill, openShift } from '@brenko/e2e/support/till';
import { testCa } from '@brenko/e2e/support/testCa';
import { DemoBackend } from '../demo/backend/server.mjs';
import { ean13CheckDigit } from '../demo/till-rules/index.mjs';
import { fixed, loadAverage, median, report } from './pageBench';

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

// In the page: the time of each Enter as the window gets it, and of the first frame after the coupon counted it.
const PROBE = `
const cart = document.querySelector('[data-testid="caixa-cart"]');
const probe = { base: Number(cart.getAttribute('data-entries')), enters: [], drawn: [], firstKey: null, lastKey: null };
window.__scanProbe = probe;
window.addEventListener('keydown', (event) => {
  const now = performance.now();
  probe.firstKey ??= now;
  probe.lastKey = now;
  if (event.key === 'Enter') probe.enters.push(now);
}, true);
new MutationObserver(() => {
  const n = Number(document.querySelector('[data-testid="caixa-cart"]').getAttribute('data-entries')) - probe.base;
  if (n > 0 && probe.drawn[n - 1] === undefined) requestAnimationFrame(() => { probe.drawn[n - 1] ??= performance.now(); });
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
  await app.session.execute(PROBE);

  const sequence = Array.from({ length: scans }, (_, i) => barcode(CODES[i % CODES.length]!));
  const actions = sequence.flatMap((code) =>
    [...code, '\uE007'].flatMap((key) => [
      { type: 'keyDown', value: key },
      { type: 'keyUp', value: key },
      { type: 'pause', duration: CHAR_PAUSE_MS },
    ]),
  );
  await app.session.performActions([{ type: 'key', id: 'scanner', actions }]);
  await app.session.waitFor(
    () => app.session.execute<boolean>('const p = window.__scanProbe; return p.drawn.filter((t) => t !== undefined).length >= arguments[0];', scans),
    'every scan on the coupon',
    120000,
  );
  const probe = await app.session.execute<{ enters: number[]; drawn: number[]; firstKey: number; lastKey: number }>('return window.__scanProbe;');
  const expected = new Map<string, number>([['4001', 1], ['3003', 2]]);
  for (const code of sequence) {
    const product = CODES.find((candidate) => barcode(candidate) === code)!;
    expected.set(product, (expected.get(product) ?? 0) + 1);
  }
  const shown = new Map(await lines(app));
  const message = await app.session.execute<string>(`return document.querySelector('[data-testid="caixa-message"]').textContent;`);
  const latencies = probe.enters.map((at, i) => probe.drawn[i]! - at);
  const figures = {
    scans,
    enters: probe.enters.length,
    typingMs: fixed(probe.lastKey - probe.firstKey, 0),
    msPerKey: fixed((probe.lastKey - probe.firstKey) / (scans * 14 - 1), 2),
    enterToLineMedianMs: fixed(median(latencies), 2),
    enterToLineP99Ms: fixed(percentile(latencies, 99), 2),
    enterToLineMaxMs: fixed(Math.max(...latencies), 2),
    lostOrWrong: [...expected].filter(([code, quantity]) => shown.get(code) !== quantity).length,
    loadBefore,
    loadAfter: loadAverage(),
  };
  report('scanner-burst', figures);
  console.log(`RATIO scanner.enter-to-line-p99-ms ${figures.enterToLineP99Ms} goal ${P99_GOAL_MS} median ${figures.enterToLineMedianMs} ms, ${figures.msPerKey} ms a key, load ${figures.loadAfter}`);
  expect(probe.enters).toHaveLength(scans);
  expect(Object.fromEntries(shown)).toEqual(Object.fromEntries(expected));
  expect(message).toMatch(/^1 × /);
});
