import { afterEach, describe, expect, test, vi } from 'vitest';

import type { FetchFunction } from '../platform/host/httpFetch';
import { jwt as testToken } from '../runtime/auth/testTokens';
import { memoryCache } from '@mfe/interface/test-support/memoryCache';
import { answerStoreOver, OFFLINE_CACHE_COLLECTION, OFFLINE_CACHE_LIMITS, type OfflineCacheLimits, type OfflineCacheRecord } from './offlineAnswerStore';
import { logSafeUrl } from '@mfe/interface';

import { offlineCacheKey, urlOfOfflineCacheKey } from './offlineCacheKey';
import { sessionCacheScope } from './offlineCacheScope';
import { createOfflineHttpCache } from './offlineHttpCache';

const URL_A = 'https://api.example.com/api/tokens?theme=loja';
const DEVICE_TOKEN = testToken({ sub: 'device-7' });
const ANA = testToken({ sub: 'ana' });
const BRUNO = testToken({ sub: 'bruno' });
const networkDown = () => new TypeError('Load failed');
const bearer = (token: string) => ({ headers: { Authorization: `Bearer ${token}` } });

type Answer = Response | Error | (() => Promise<Response>);

interface SetupOptions {
  now?: () => number;
  limits?: OfflineCacheLimits;
  deadlineMs?: number;
}

function setup(answers: Answer[], { now = () => 1234, limits = OFFLINE_CACHE_LIMITS, deadlineMs = 3000 }: SetupOptions = {}) {
  const cache = memoryCache();
  const prune = vi.fn(async () => undefined);
  const wrapped = vi.fn<FetchFunction>(async () => {
    const answer = answers.shift();
    if (!answer) throw new Error('no answer');
    if (answer instanceof Error) throw answer;
    return typeof answer === 'function' ? answer() : answer;
  });
  const fetch = createOfflineHttpCache(wrapped, {
    store: answerStoreOver(cache, prune),
    scopeOf: sessionCacheScope(() => DEVICE_TOKEN),
    now,
    limits,
    deadlineMs,
  });
  const stored = (scope: 'device' | `operator:${string}` = 'device', url = URL_A) =>
    cache.get<OfflineCacheRecord>(OFFLINE_CACHE_COLLECTION, offlineCacheKey(scope, url));
  const put = (scope: 'device' | `operator:${string}`, record: Partial<OfflineCacheRecord>, url = URL_A) =>
    cache.set(OFFLINE_CACHE_COLLECTION, offlineCacheKey(scope, url), { status: 200, contentType: null, body: 'old', cachedAt: 1000, ...record });
  return { cache, wrapped, fetch, stored, put, prune };
}

const json = (body: string, headers: Record<string, string> = {}) =>
  new Response(body, { status: 200, headers: { 'content-type': 'application/json', ...headers } });

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('online', () => {
  test('a successful GET is stored with status, content type, body, time and validators, and returned readable', async () => {
    const { fetch, stored } = setup([json('{"a":1}', { etag: '"v1"', 'last-modified': 'Wed, 16 Dec 2026 10:00:00 GMT' })]);
    const response = await fetch(URL_A);
    expect(await response.text()).toBe('{"a":1}');
    await vi.waitFor(async () =>
      expect(await stored()).toEqual({
        status: 200,
        contentType: 'application/json',
        body: '{"a":1}',
        cachedAt: 1234,
        etag: '"v1"',
        lastModified: 'Wed, 16 Dec 2026 10:00:00 GMT',
      }),
    );
  });

  test('a 404 is returned as is and leaves the older record in place', async () => {
    const { fetch, stored, put } = setup([new Response('gone', { status: 404 })]);
    await put('device', {});
    expect((await fetch(URL_A)).status).toBe(404);
    expect(await stored()).toMatchObject({ body: 'old' });
  });

  test.each<[string, string, RequestInit | undefined]>([
    ['a POST', URL_A, { method: 'POST', body: '{}' }],
    ['a URL merely containing ipc.localhost', 'https://api.example.com/?next=ipc.localhost', undefined],
    ['a relative URL', '/api/tokens', undefined],
    ['a custom scheme', 'mfeproxy://proxy/https%3A%2F%2Fa', undefined],
    ['a lookup that says no-store', URL_A, { headers: { 'Cache-Control': 'no-store' } }],
    ['a token naming nobody', URL_A, bearer(testToken({ role: 'x' }))],
    ['another authorization scheme', URL_A, { headers: { Authorization: 'Basic YTpi' } }],
  ])('%s passes through and is never stored', async (_name, url, init) => {
    const { fetch, wrapped, cache } = setup([new Response('x')]);
    await fetch(url, init);
    expect(wrapped).toHaveBeenCalledWith(url, init);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(cache.entries.size).toBe(0);
  });

  test.each([
    ['no-store', true],
    ['private, no-store', true],
    ['max-age=60', false],
  ])('an answer saying Cache-Control: %s is stored: %s', async (cacheControl, kept) => {
    const { fetch, cache } = setup([new Response('x', { headers: { 'cache-control': cacheControl } })]);
    await fetch(URL_A);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(cache.entries.size).toBe(kept ? 0 : 1);
  });

  test('an answer over the size bound is handed on but not stored', async () => {
    const limits = { ...OFFLINE_CACHE_LIMITS, maxAnswerChars: 4 };
    const { fetch, cache } = setup([new Response('12345')], { limits });
    expect(await (await fetch(URL_A)).text()).toBe('12345');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(cache.entries.size).toBe(0);
  });

  test('stores prune the store at most once per interval, with the age and size bounds', async () => {
    let clock = 10_000_000_000;
    const { fetch, prune } = setup([new Response('a'), new Response('b'), new Response('c')], { now: () => clock });
    await fetch(URL_A);
    await fetch(URL_A);
    await vi.waitFor(() => expect(prune).toHaveBeenCalledTimes(1));
    expect(prune).toHaveBeenCalledWith(clock - OFFLINE_CACHE_LIMITS.maxAgeMs, OFFLINE_CACHE_LIMITS.maxTotalChars);
    clock += OFFLINE_CACHE_LIMITS.pruneIntervalMs;
    await fetch(URL_A);
    await vi.waitFor(() => expect(prune).toHaveBeenCalledTimes(2));
  });

  test('a failing store never reaches the caller', async () => {
    const { fetch, cache } = setup([new Response('ok')]);
    vi.spyOn(cache, 'set').mockRejectedValue(new Error('database is locked'));
    await expect(fetch(URL_A)).resolves.toBeInstanceOf(Response);
  });
});

describe('revalidation', () => {
  test('a copy with validators is revalidated; a 304 answers from the copy and refreshes its time and validators', async () => {
    let clock = 5000;
    const { fetch, wrapped, put, stored } = setup([new Response(null, { status: 304, headers: { etag: '"v2"' } })], { now: () => clock });
    await put('device', { body: '{"a":1}', contentType: 'application/json', etag: '"v1"', lastModified: 'Wed, 16 Dec 2026 10:00:00 GMT' });
    clock = 6000;
    const response = await fetch(URL_A, { headers: { Accept: 'application/json' } });
    const sent = new Headers(wrapped.mock.calls[0]![1]!.headers);
    expect([sent.get('if-none-match'), sent.get('if-modified-since'), sent.get('accept')]).toEqual([
      '"v1"',
      'Wed, 16 Dec 2026 10:00:00 GMT',
      'application/json',
    ]);
    expect([response.status, response.headers.get('x-shell-offline-cache'), await response.text()]).toEqual([200, null, '{"a":1}']);
    await vi.waitFor(async () => expect(await stored()).toMatchObject({ body: '{"a":1}', cachedAt: 6000, etag: '"v2"' }));
  });

  test.each<[string, Partial<OfflineCacheRecord>, RequestInit]>([
    ['a copy without validators', {}, {}],
    ['a caller sending its own validator (its 304 is its own)', { etag: '"v1"' }, { headers: { 'If-None-Match': '"mine"' } }],
  ])('%s is not revalidated by the cache', async (_name, record, init) => {
    const { fetch, wrapped, put } = setup([new Response(null, { status: 304 })]);
    await put('device', record);
    const response = await fetch(URL_A, init);
    expect(response.status).toBe(304);
    expect(wrapped.mock.calls[0]![1]).toBe(init);
  });
});

describe('owners', () => {
  test("offline, an operator gets only their own copy, else the device's; never another operator's", async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { fetch, put } = setup([networkDown(), networkDown(), networkDown(), networkDown()]);
    await put('operator:ana', { body: 'rows of ana' });
    expect(await (await fetch(URL_A, bearer(ANA))).text()).toBe('rows of ana');
    await expect(fetch(URL_A, bearer(BRUNO))).rejects.toThrow('Load failed');
    await put('device', { body: 'public document' });
    expect(await (await fetch(URL_A, bearer(BRUNO))).text()).toBe('public document');
    // The device never reads an operator's copy.
    await put('operator:ana', { body: 'x' }, 'https://api.example.com/only-ana');
    await expect(fetch('https://api.example.com/only-ana', bearer(DEVICE_TOKEN))).rejects.toThrow('Load failed');
  });

  test("answers fetched with the device's token or none are the device's; an operator token's are the operator's", async () => {
    const { fetch, cache } = setup([new Response('1'), new Response('2'), new Response('3')]);
    await fetch(URL_A);
    await fetch(URL_A, bearer(DEVICE_TOKEN));
    await fetch(new Request(URL_A, bearer(ANA)));
    await vi.waitFor(() => expect(cache.entries.size).toBe(2));
    expect([...cache.entries.keys()].map((key) => key.split('\u0000')[1])).toEqual([`device|${URL_A}`, `operator:ana|${URL_A}`]);
  });
});

describe('offline', () => {
  test('answers from the record with its status, content type and the marker header, and warns without query values', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { fetch, put } = setup([networkDown()]);
    await put('device', { status: 203, contentType: 'application/json', body: '{"a":1}' });
    const response = await fetch(URL_A);
    expect(response.status).toBe(203);
    expect(await response.json()).toEqual({ a: 1 });
    expect([...response.headers]).toEqual([
      ['content-type', 'application/json'],
      ['x-shell-offline-cache', '1'],
    ]);
    expect(warn).toHaveBeenCalledWith('[shell-desktop][offline] rede indisponível — servindo do cache: https://api.example.com/api/tokens?theme=…');
  });

  test('a record older than the age bound is not served', async () => {
    const { fetch, put } = setup([networkDown()], { now: () => 1000 + OFFLINE_CACHE_LIMITS.maxAgeMs + 1 });
    await put('device', { cachedAt: 1000 });
    await expect(fetch(URL_A)).rejects.toThrow('Load failed');
  });

  test('a lookup that says no-store is never answered from a copy', async () => {
    const { fetch, put } = setup([networkDown()]);
    await put('device', {});
    await expect(fetch(URL_A, { headers: { 'cache-control': 'no-store' } })).rejects.toThrow('Load failed');
  });

  test('a stored 204 is replayed without a body instead of failing', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { fetch, cache } = setup([new Response(null, { status: 204 }), networkDown()]);
    await fetch(URL_A);
    await vi.waitFor(async () => expect(cache.entries.size).toBe(1));
    const replay = await fetch(URL_A);
    expect(replay.status).toBe(204);
    expect(replay.headers.get('x-shell-offline-cache')).toBe('1');
  });

  test('without a record, or when reading fails, the network error is rejected', async () => {
    const down = networkDown();
    const { fetch, cache } = setup([down, down]);
    await expect(fetch(URL_A)).rejects.toBe(down);
    vi.spyOn(cache, 'get').mockRejectedValue(new Error('no such table'));
    await expect(fetch(URL_A)).rejects.toBe(down);
  });

  test.each<[string, () => { error: Error; init: RequestInit }]>([
    ['the fetch rejects with an AbortError', () => ({ error: Object.assign(new Error('The user aborted a request.'), { name: 'AbortError' }), init: {} })],
    [
      'the signal was aborted and the bridge reports its own cancellation',
      () => {
        const controller = new AbortController();
        controller.abort();
        return { error: new Error('Request canceled'), init: { signal: controller.signal } };
      },
    ],
  ])('an aborted GET stays aborted when %s: no stored answer, no warning', async (_name, make) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { error, init } = make();
    const { fetch, put } = setup([error]);
    await put('device', { body: 'stale' });
    await expect(fetch(URL_A, init)).rejects.toMatchObject({ name: 'AbortError' });
    expect(warn).not.toHaveBeenCalled();
  });
});

describe('deadline', () => {
  test('a silent back end: the copy answers at the deadline, and the late answer still refreshes it', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    let answer: (response: Response) => void = () => undefined;
    const late = () => new Promise<Response>((resolve) => (answer = resolve));
    const { fetch, put, stored } = setup([late], { deadlineMs: 20 });
    await put('device', { body: 'copy' });
    const response = await fetch(URL_A);
    expect([response.headers.get('x-shell-offline-cache'), await response.text()]).toEqual(['1', 'copy']);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('central sem resposta em 20ms — servindo do cache: https://api.example.com/api/tokens?theme=…'));
    answer(new Response('fresh'));
    await vi.waitFor(async () => expect(await stored()).toMatchObject({ body: 'fresh' }));
  });

  test('without a copy there is no deadline: the answer is waited for', async () => {
    vi.useFakeTimers();
    const { fetch } = setup([() => new Promise((resolve) => setTimeout(() => resolve(new Response('slow')), 10_000))]);
    const pending = fetch(URL_A);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(await (await pending).text()).toBe('slow');
  });
});

describe('reachability', () => {
  test('any answer means the back end is reachable; a network failure that is not an abort means it is not', async () => {
    const notes: string[] = [];
    const observer = { noteReachable: () => notes.push('online'), noteUnreachable: () => notes.push('offline') };
    const answers: unknown[] = [new Response('x', { status: 503 }), networkDown(), new DOMException('aborted', 'AbortError')];
    const fetch = createOfflineHttpCache(
      async () => {
        const answer = answers.shift();
        if (!(answer instanceof Response)) throw answer;
        return answer;
      },
      { store: answerStoreOver(memoryCache()), scopeOf: () => 'device', now: () => 1, reachability: observer },
    );
    expect((await fetch(URL_A)).status).toBe(503);
    await expect(fetch(URL_A)).rejects.toThrow('Load failed');
    await expect(fetch(URL_A)).rejects.toThrow('aborted');
    expect(notes).toEqual(['online', 'offline']);
  });
});

describe('keys', () => {
  test.each([
    ['https://a.test/x?cpf=123.456.789-09&limit=5', 'https://a.test/x?cpf=…&limit=…'],
    ['https://a.test/x?flag#frag', 'https://a.test/x?flag=…'],
    ['https://a.test/x', 'https://a.test/x'],
  ])('%s is logged as %s', (url, expected) => expect(logSafeUrl(url)).toBe(expected));

  test.each([
    [offlineCacheKey('operator:a%7Cb', 'https://a.test/x|y'), 'https://a.test/x|y'],
    [offlineCacheKey('device', 'https://a.test/x'), 'https://a.test/x'],
    ['https://a.test/x|y', 'https://a.test/x|y'],
  ])('the key %s holds the URL %s', (key, url) => expect(urlOfOfflineCacheKey(key)).toBe(url));
});
