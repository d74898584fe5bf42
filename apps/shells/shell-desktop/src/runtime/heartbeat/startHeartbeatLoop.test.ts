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
    ['a number', { pendingCommand: 7 }],
    ['an empty string', { pendingCommand: '' }],
    ['null', { pendingCommand: null }],
    ['an array body', []],
  ])('a pendingCommand that is %s is ignored', async (_case, body) => {
    const sent = scriptedFetch([ok(body), ok()]);
    const { commands, loop } = start();
    await vi.advanceTimersByTimeAsync(0);
    await minute();
    expect(commands).toEqual([]);
    expect(sent[1]?.body).toEqual({});
    loop.stop();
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
