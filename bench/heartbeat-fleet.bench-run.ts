// A fleet of terminals running the shell's own heartbeat loop under a fake
// clock against one simulated device service:
// - all started in the same second, then 30 minutes of normal service: the
//   busiest 10 s of minutes 2–30 against the mean 10 s (goal ≤ 1.5);
// - then 5 minutes of 503 with "Retry-After: 300": beats per terminal while
//   the service asks for room (goal ≤ 1.2);
// - then the service recovers: the busiest 10 s of the next 5 minutes against
//   the steady mean (goal ≤ 2).
// BENCH_TERMINALS (default 1,000) sizes the fleet. The loops draw their phase
// from seeded generators, so runs repeat.
import { afterAll, test, vi } from 'vitest';

import { startHeartbeatLoop, type HeartbeatLoop } from '@mfe/shell-desktop/runtime/heartbeat/startHeartbeatLoop';
import { report } from './pageBench';
import { printRatio } from './ratio';

const TERMINALS = Number(process.env.BENCH_TERMINALS ?? 1000);
const BUCKET_MS = 10_000;
const STEP_MS = 1_000;
const MINUTE = 60_000;
const STEADY_FROM = 2 * MINUTE;
const BUSY_FROM = 30 * MINUTE;
const BUSY_MS = 5 * MINUTE;
const RETRY_AFTER_SEC = 300;
const RECOVERY_MS = 5 * MINUTE;
const ENDPOINT = 'https://device.example/device/v1/devices/me/heartbeat';

/** mulberry32: a small seeded generator, one per terminal. */
function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Beats per 10 s bucket from `from` (inclusive) to `to` (exclusive). */
function buckets(beats: number[], from: number, to: number): number[] {
  const counts = new Array<number>(Math.ceil((to - from) / BUCKET_MS)).fill(0);
  for (const at of beats) if (at >= from && at < to) counts[Math.floor((at - from) / BUCKET_MS)]! += 1;
  return counts;
}

const mean = (values: number[]) => values.reduce((sum, value) => sum + value, 0) / values.length;

const loops: HeartbeatLoop[] = [];
afterAll(() => {
  for (const loop of loops) loop.stop();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

test(`heartbeat of ${TERMINALS} terminals against one device service`, async () => {
  // setImmediate stays real: it lets the beats' promises settle between clock steps.
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  const start = Date.UTC(2030, 0, 1, 7, 0, 0);
  vi.setSystemTime(start);
  const clock = () => Date.now() - start;
  const beats: number[] = [];
  const busyBeats = new Array<number>(TERMINALS).fill(0);
  vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
    const at = clock();
    beats.push(at);
    if (at >= BUSY_FROM && at < BUSY_FROM + BUSY_MS) {
      const terminal = Number((init.headers as Record<string, string>).Authorization!.slice('Bearer device-'.length));
      busyBeats[terminal]! += 1;
      return Promise.resolve(new Response('', { status: 503, headers: { 'Retry-After': String(RETRY_AFTER_SEC) } }));
    }
    return Promise.resolve(new Response('{}', { status: 200 }));
  });

  for (let terminal = 0; terminal < TERMINALS; terminal++) {
    loops.push(
      startHeartbeatLoop({
        endpoint: ENDPOINT,
        getAuthToken: () => `device-${terminal}`,
        capability: { dispatchCommand: () => {} },
        random: seeded(terminal + 1),
      }),
    );
  }
  const end = BUSY_FROM + BUSY_MS + RECOVERY_MS;
  // One-second steps, each followed by a turn of the real event loop: the
  // stepping adds at most a second to a beat's answer.
  while (clock() < end) {
    vi.advanceTimersByTime(STEP_MS);
    await new Promise((resolve) => setImmediate(resolve));
  }
  vi.useRealTimers();

  const steady = buckets(beats, STEADY_FROM, BUSY_FROM);
  const steadyMean = mean(steady);
  const recovery = buckets(beats, BUSY_FROM + BUSY_MS, end);
  const figures = {
    terminals: TERMINALS,
    steadyMeanPer10s: Number(steadyMean.toFixed(1)),
    steadyBusiestPer10s: Math.max(...steady),
    busyBeatsPerTerminal: Number(mean(busyBeats).toFixed(3)),
    recoveryBusiestPer10s: Math.max(...recovery),
  };
  report('heartbeat-fleet', figures);
  printRatio('heartbeat.busiest-10s-vs-mean', figures.steadyBusiestPer10s / steadyMean, 1.5);
  printRatio('heartbeat.beats-per-terminal-503', figures.busyBeatsPerTerminal, 1.2);
  printRatio('heartbeat.recovery-busiest-10s-vs-mean', figures.recoveryBusiestPer10s / steadyMean, 2);
});
