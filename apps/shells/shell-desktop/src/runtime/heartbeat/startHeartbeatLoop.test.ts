import type { PairingCommand } from '@mfe/pairing';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import type { DeviceTokenRenewal } from '../auth/deviceTokenRenewal';
import { startHeartbeatLoop, type HeartbeatLoopOptions } from './startHeartbeatLoop';

const ENDPOINT = 'https://device.example/device/v1/devices/me/heartbeat';

type Answer = Response | 'hang' | Error;

interface Sent {
  token: string;
  body: unknown;
}

/** A fetch that answers heartbeats from a script, one answer per request (the last one repeats). */
function scriptedFetch(answers: Answer[]) {
  const sent: Sent[] = [];
  vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
    expect(url).toBe(ENDPOINT);
    const headers = init.headers as Record<string, string>;
    sent.push({ token: headers.Authorization!, body: JSON.parse(init.body as string) });
    const answer = answers.length > 1 ? answers.shift()! : answers[0]!;
    if (answer === 'hang') {
      return new Promise((_, reject) => init.signal?.addEventListener('abort', () => reject(init.signal?.reason)));
    }
    if (answer instanceof Error) return Promise.reject(answer);
    return Promise.resolve(answer.clone());
  });
  return sent;
}

const ok = (body: unknown = {}) => new Response(body === '' ? '' : JSON.stringify(body), { status: 200 });
const status = (code: number) => new Response('{}', { status: code });

function start(overrides: Partial<HeartbeatLoopOptions> = {}) {
  const commands: string[] = [];
  const errors: unknown[] = [];
  let token: string | null = 'device-1';
  const loop = startHeartbeatLoop({
    endpoint: ENDPOINT,
    getAuthToken: () => token,
    capability: { dispatchCommand: (command: PairingCommand) => void commands.push(command.type) },
    onError: (error) => void errors.push(error),
    // The middle of the spread: the periodic beats fall on whole minutes from the start.
    random: () => 0.5,
    ...overrides,
  });
  return { loop, commands, errors, setToken: (value: string | null) => (token = value) };
}

const minute = () => vi.advanceTimersByTimeAsync(60_000);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('startHeartbeatLoop', () => {
  test('beats at once; a command is acknowledged on the next beat, again after a 500, and not after an accepted beat', async () => {
    const sent = scriptedFetch([ok({ pendingCommand: 'force-reload' }), status(500), ok(''), ok()]);
    let accepted = 0;
    const { loop, commands } = start({ onSuccess: () => (accepted += 1) });
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toHaveLength(1);
    expect(sent[0]).toEqual({ token: 'Bearer device-1', body: {} });
    expect(commands).toEqual(['force-reload']);
    await minute();
    await minute();
    await minute();
    expect(sent.map((request) => request.body)).toEqual([
      {},
      { processedCommand: 'force-reload' },
      { processedCommand: 'force-reload' },
      {},
    ]);
    expect(commands).toEqual(['force-reload']);
    // Every accepted beat, and only those, is reported.
    expect(accepted).toBe(3);
    loop.stop();
    expect(loop.isRunning()).toBe(false);
  });

  test('sends nothing without a device token and starts once one is there', async () => {
    const sent = scriptedFetch([ok()]);
    const { setToken, loop } = start();
    setToken(null);
    await vi.advanceTimersByTimeAsync(0);
    setToken(null);
    await minute();
    expect(sent).toHaveLength(1);
    setToken('late');
    await minute();
    expect(sent.at(-1)?.token).toBe('Bearer late');
    loop.stop();
  });

  test.each([
    [401, undefined, ['auth-expired'], 1],
    [403, 'refused', ['auth-expired'], 1],
    [404, 'unavailable', [], 1],
    [401, 'renewed', [], 2],
  ] as const)('a %i with a device login that is %s', async (code, renewal, expected, requests) => {
    const sent = scriptedFetch([status(code), ok()]);
    const renew = renewal === undefined ? undefined : vi.fn(async (): Promise<DeviceTokenRenewal> => renewal);
    const { commands, loop } = start(renew ? { renewDeviceToken: renew } : {});
    await vi.advanceTimersByTimeAsync(0);
    expect(commands).toEqual(expected);
    expect(sent).toHaveLength(requests);
    loop.stop();
  });

  test.each([
    ["a gateway's HTML 404", new Response('<h1>Not Found</h1>', { status: 404, headers: { 'Content-Type': 'text/html' } }), 0, []],
    ['a bare 404', new Response(null, { status: 404 }), 0, []],
    ["the service's JSON 404", new Response('{"message":"aparelho desconhecido"}', { status: 404, headers: { 'Content-Type': 'application/json' } }), 1, ['auth-expired']],
  ] as const)('%s asks for a device login only when the service itself refused', async (_case, answer, logins, expected) => {
    scriptedFetch([answer, ok()]);
    const renew = vi.fn(async (): Promise<DeviceTokenRenewal> => 'refused');
    const { commands, loop } = start({ renewDeviceToken: renew });
    await vi.advanceTimersByTimeAsync(0);
    expect(renew).toHaveBeenCalledTimes(logins);
    expect(commands).toEqual(expected);
    loop.stop();
  });

  test('beats go through `send` when one is given, carrying the acknowledgement', async () => {
    const sent: (string | null)[] = [];
    const answers = [ok({ pendingCommand: 'wipe' }), ok()];
    const { commands, loop } = start({
      send: async (processed) => {
        sent.push(processed);
        return answers.shift() ?? ok();
      },
    });
    await vi.advanceTimersByTimeAsync(0);
    await minute();
    expect(sent).toEqual([null, 'wipe']);
    expect(commands).toEqual(['wipe']);
    loop.stop();
  });

  test('a refusal keeps the pending acknowledgement; a renewed token carries it on the retry', async () => {
    const sent = scriptedFetch([ok({ pendingCommand: 'force-logout' }), status(401), ok()]);
    const { commands, loop, setToken } = start({
      renewDeviceToken: async () => {
        setToken('device-2');
        return 'renewed';
      },
    });
    await vi.advanceTimersByTimeAsync(0);
    await minute();
    expect(sent.slice(1)).toEqual([
      { token: 'Bearer device-1', body: { processedCommand: 'force-logout' } },
      { token: 'Bearer device-2', body: { processedCommand: 'force-logout' } },
    ]);
    expect(commands).toEqual(['force-logout']);
    loop.stop();
  });

  test.each([
    ['a number', { pendingCommand: 7 }, 'do tipo number'],
    ['an empty string', { pendingCommand: '' }, null],
    ['null', { pendingCommand: null }, null],
    ['an array body', [], null],
    ['an array', { pendingCommand: ['wipe'] }, 'uma lista'],
    ['an object', { pendingCommand: { type: 'wipe' } }, 'um objeto'],
    ['a forged log line', { pendingCommand: 'x\n[shell-desktop] BOOT OK tema=FORGED' }, '"x\\n[shell-desktop] BOOT OK tema=FORGED"'],
    ['a 5 MB string', { pendingCommand: 'w'.repeat(5_000_000) }, `"${'w'.repeat(40)}"… (5000000 caracteres)`],
    ['a name with spaces', { pendingCommand: 'force reload' }, '"force reload"'],
  ])('a pendingCommand that is %s is neither dispatched nor acknowledged, and logged escaped once', async (_case, body, logged) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const sent = scriptedFetch([ok(body)]);
    const { commands, loop } = start();
    await vi.advanceTimersByTimeAsync(0);
    await minute();
    await minute();
    expect(commands).toEqual([]);
    expect(sent.map((request) => request.body)).toEqual([{}, {}, {}]);
    expect(warn.mock.calls).toEqual(logged === null ? [] : [[`[heartbeat] pendingCommand recusado: ${logged}`]]);
    for (const [line] of warn.mock.calls) expect(String(line)).not.toContain('\n');
    loop.stop();
    warn.mockRestore();
  });

  test('terminals started together spread their later beats over the period and keep a fixed rate', async () => {
    const at: number[][] = [];
    vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
      const token = (init.headers as Record<string, string>).Authorization!;
      (at[Number(token.slice(-1))] ??= []).push(Date.now() - started);
      return Promise.resolve(ok());
    });
    const started = Date.now();
    const draws = [0, 0.25, 0.999];
    const loops = draws.map((draw, index) => start({ random: () => draw, getAuthToken: () => `device-${index}` }).loop);
    await vi.advanceTimersByTimeAsync(200_000);
    expect(at).toEqual([
      [0, 30_000, 90_000, 150_000],
      [0, 45_000, 105_000, 165_000],
      [0, 89_940, 149_940],
    ]);
    for (const loop of loops) loop.stop();
  });

  test.each([
    [503, '300', 300_000],
    [429, new Date(Date.UTC(2030, 0, 1, 0, 2)).toUTCString(), 120_000],
    [503, '86400', 1_800_000],
    [503, 'soon', null],
    [500, '300', null],
  ] as const)('a %i with Retry-After %s holds the next beat', async (code, header, holdMs) => {
    vi.setSystemTime(Date.UTC(2030, 0, 1));
    const sent = scriptedFetch([new Response('{}', { status: code, headers: { 'Retry-After': header } }), ok()]);
    const { loop } = start({ random: () => 0.25 });
    await vi.advanceTimersByTimeAsync(0);
    const firstBeatAfter = holdMs === null ? 45_000 : holdMs + 15_000;
    await vi.advanceTimersByTimeAsync(firstBeatAfter - 1);
    expect(sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent).toHaveLength(2);
    // The acknowledgement rules are unchanged, and the period is back.
    await minute();
    expect(sent).toHaveLength(3);
    loop.stop();
  });

  /** Answers every beat 200 with the next of `bodies` (raw JSON text; the last one repeats); returns when each beat came. */
  function timedFetch(bodies: string[]): number[] {
    const at: number[] = [];
    const started = Date.now();
    vi.stubGlobal('fetch', () => {
      at.push(Date.now() - started);
      return Promise.resolve(new Response(bodies.length > 1 ? bodies.shift()! : bodies[0]!, { status: 200 }));
    });
    return at;
  }

  test('the period an answer sets holds until another answer changes it, each change at a phase drawn anew', async () => {
    const at = timedFetch([
      '{"heartbeatIntervalSec":10}',
      // The same period again: the beats keep their phase.
      '{"heartbeatIntervalSec":10}',
      '{"heartbeatIntervalSec":3600}',
      // No period: the last one holds.
      '{}',
    ]);
    const draws = [0.5, 0.1, 0.9];
    const { loop } = start({ random: () => draws.shift() ?? 0 });
    await vi.advanceTimersByTimeAsync(0);
    // 10 s: the next beat at 5 s + 0.1 of the period, then every 10 s.
    await vi.advanceTimersByTimeAsync(16_000);
    expect(at).toEqual([0, 6_000, 16_000]);
    // 1 h from 16 s: 30 min + 0.9 of the hour, then every hour.
    await vi.advanceTimersByTimeAsync(5_040_000 + 3_600_000 - 1);
    expect(at).toEqual([0, 6_000, 16_000, 5_056_000]);
    await vi.advanceTimersByTimeAsync(1);
    expect(at).toEqual([0, 6_000, 16_000, 5_056_000, 8_656_000]);
    loop.stop();
  });

  test.each([
    ['below 10 s', '9.5', '9.5 (fora de 10–3600 s)'],
    ['zero', '0', '0 (fora de 10–3600 s)'],
    ['negative', '-60', '-60 (fora de 10–3600 s)'],
    ['above an hour', '3601', '3601 (fora de 10–3600 s)'],
    ['infinite', '1e999', 'Infinity (fora de 10–3600 s)'],
    ['text', '"10"', '"10"'],
    ['an object', '{"sec":10}', 'um objeto'],
    ['null', 'null', null],
  ])('a period that is %s is ignored, logged once, and the beats keep the default', async (_case, value, logged) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const at = timedFetch([`{"heartbeatIntervalSec":${value}}`]);
    const { loop } = start();
    await vi.advanceTimersByTimeAsync(0);
    await minute();
    await minute();
    expect(at).toEqual([0, 60_000, 120_000]);
    expect(warn.mock.calls).toEqual(logged === null ? [] : [[`[heartbeat] heartbeatIntervalSec recusado: ${logged}`]]);
    loop.stop();
    warn.mockRestore();
  });

  test('a hung beat is abandoned after 30 s and blocks no later beat', async () => {
    const sent = scriptedFetch(['hang', ok({ pendingCommand: 'wipe' })]);
    const { commands, errors, loop } = start();
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(errors).toHaveLength(1);
    expect(String(errors[0])).toContain('heartbeat sem resposta em 30 s');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(sent).toHaveLength(2);
    expect(commands).toEqual(['wipe']);
    loop.stop();
  });

  test('while a beat is in flight the due beats are skipped, not queued', async () => {
    let answer: (response: Response) => void = () => {};
    const sent: unknown[] = [];
    vi.stubGlobal('fetch', () => {
      sent.push(1);
      return new Promise<Response>((resolve) => (answer = resolve));
    });
    const { loop } = start({ intervalSec: 10, timeoutMs: 60_000 });
    await vi.advanceTimersByTimeAsync(25_000);
    expect(sent).toHaveLength(1);
    answer(ok());
    await vi.advanceTimersByTimeAsync(5_000);
    expect(sent).toHaveLength(2);
    loop.stop();
  });

  test('the answer of a beat in flight when the loop stops is dropped', async () => {
    let answer: (response: Response) => void = () => {};
    vi.stubGlobal('fetch', () => new Promise<Response>((resolve) => (answer = resolve)));
    const { commands, errors, loop } = start();
    await vi.advanceTimersByTimeAsync(0);
    loop.stop();
    answer(ok({ pendingCommand: 'wipe' }));
    await vi.advanceTimersByTimeAsync(120_000);
    expect(commands).toEqual([]);
    expect(errors).toEqual([]);
  });

  test('a network error or a body that is not JSON goes to onError', async () => {
    scriptedFetch([new TypeError('Load failed'), new Response('<html>', { status: 200 }), ok()]);
    const { errors, loop } = start();
    await vi.advanceTimersByTimeAsync(0);
    await minute();
    expect(errors.map((error) => (error as Error).name)).toEqual(['TypeError', 'SyntaxError']);
    loop.stop();
  });
});
