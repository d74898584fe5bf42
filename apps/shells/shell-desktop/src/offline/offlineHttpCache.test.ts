import { afterEach, describe, expect, test, vi } from 'vitest';

import type { FetchFunction } from '../platform/host/httpFetch';
import { createMemoryCache } from '../test-support/memoryCache';
import { createOfflineHttpCache, OFFLINE_CACHE_COLLECTION, type OfflineCacheRecord } from './offlineHttpCache';

const URL_A = 'https://api.example.com/api/tokens?theme=loja';
const networkDown = () => new TypeError('Load failed');

function setup(...answers: (Response | Error)[]) {
  const cache = createMemoryCache();
  const wrapped = vi.fn<FetchFunction>(async () => {
    const answer = answers.shift();
    if (!answer) throw new Error('no answer');
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const fetch = createOfflineHttpCache(wrapped, cache, () => 1234);
  const stored = () => cache.get<OfflineCacheRecord>(OFFLINE_CACHE_COLLECTION, URL_A);
  return { cache, wrapped, fetch, stored };
}

afterEach(() => vi.restoreAllMocks());

describe('online', () => {
  test('a successful GET is stored with status, content type, body and time, and returned readable', async () => {
    const { fetch, stored } = setup(new Response('{"a":1}', { status: 200, headers: { 'content-type': 'application/json' } }));
    const response = await fetch(URL_A);
    expect(await response.text()).toBe('{"a":1}');
    await vi.waitFor(async () => expect(await stored()).toEqual({ status: 200, contentType: 'application/json', body: '{"a":1}', cachedAt: 1234 }));
  });

  test('a 404 is returned as is and leaves the older record in place', async () => {
    const { fetch, stored, cache } = setup(new Response('gone', { status: 404 }));
    const old: OfflineCacheRecord = { status: 200, contentType: null, body: 'old', cachedAt: 1 };
    await cache.set(OFFLINE_CACHE_COLLECTION, URL_A, old);
    expect((await fetch(URL_A)).status).toBe(404);
    expect(await stored()).toEqual(old);
  });

  test.each<[string, string, RequestInit | undefined]>([
    ['a POST', URL_A, { method: 'POST', body: '{}' }],
    ['a URL merely containing ipc.localhost', 'https://api.example.com/?next=ipc.localhost', undefined],
    ['a relative URL', '/api/tokens', undefined],
    ['a custom scheme', 'mfeproxy://proxy/https%3A%2F%2Fa', undefined],
  ])('%s passes through and is never stored', async (_name, url, init) => {
    const { fetch, wrapped, cache } = setup(new Response('x'));
    await fetch(url, init);
    expect(wrapped).toHaveBeenCalledWith(url, init);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(cache.entries.size).toBe(0);
  });

  test('a Request object with method POST is not cached; a capital scheme is, under the URL as written', async () => {
    const { fetch, cache } = setup(new Response('p'), new Response('g'));
    await fetch(new Request('https://api.example.com/x', { method: 'POST', body: 'b' }));
    await fetch('HTTPS://API.example.com/x');
    await vi.waitFor(async () => expect(await cache.get(OFFLINE_CACHE_COLLECTION, 'HTTPS://API.example.com/x')).not.toBeNull());
    expect(cache.entries.size).toBe(1);
  });

  test('a failing store never reaches the caller', async () => {
    const { fetch, cache } = setup(new Response('ok'));
    vi.spyOn(cache, 'set').mockRejectedValue(new Error('database is locked'));
    await expect(fetch(URL_A)).resolves.toBeInstanceOf(Response);
  });
});

describe('offline', () => {
  test('answers from the record with its status, content type and the marker header, and warns', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { fetch, cache } = setup(networkDown());
    await cache.set(OFFLINE_CACHE_COLLECTION, URL_A, { status: 203, contentType: 'application/json', body: '{"a":1}', cachedAt: 1 });
    const response = await fetch(URL_A);
    expect(response.status).toBe(203);
    expect(await response.json()).toEqual({ a: 1 });
    expect([...response.headers]).toEqual([
      ['content-type', 'application/json'],
      ['x-shell-offline-cache', '1'],
    ]);
    expect(warn).toHaveBeenCalledWith(`[shell-desktop][offline] rede indisponível — servindo do cache: ${URL_A}`);
  });

  test('a record without content type answers with the marker header only', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { fetch, cache } = setup(networkDown());
    await cache.set(OFFLINE_CACHE_COLLECTION, URL_A, { status: 200, contentType: null, body: 'x', cachedAt: 1 });
    expect([...(await fetch(URL_A)).headers]).toEqual([['x-shell-offline-cache', '1']]);
  });

  test('a stored 204 is replayed without a body instead of failing', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { fetch, cache } = setup(new Response(null, { status: 204 }), networkDown());
    await fetch(URL_A);
    await vi.waitFor(async () => expect(cache.entries.size).toBe(1));
    const replay = await fetch(URL_A);
    expect(replay.status).toBe(204);
    expect(replay.headers.get('x-shell-offline-cache')).toBe('1');
  });

  test('without a record, or when reading fails, the network error is rejected', async () => {
    const down = networkDown();
    const { fetch, cache } = setup(down, down);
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
    const { fetch, cache } = setup(error);
    await cache.set(OFFLINE_CACHE_COLLECTION, URL_A, { status: 200, contentType: null, body: 'stale', cachedAt: 1 });
    await expect(fetch(URL_A, init)).rejects.toMatchObject({ name: 'AbortError' });
    expect(warn).not.toHaveBeenCalled();
  });
});

describe('reachability', () => {
  test('any answer means the back end is reachable; a network failure that is not an abort means it is not', async () => {
    const notes: string[] = [];
    const observer = { noteReachable: () => notes.push('online'), noteUnreachable: () => notes.push('offline') };
    const answers: unknown[] = [new Response('x', { status: 503 }), networkDown(), new DOMException('aborted', 'AbortError')];
    const fetch = createOfflineHttpCache(async () => {
      const answer = answers.shift();
      if (!(answer instanceof Response)) throw answer;
      return answer;
    }, createMemoryCache(), () => 1, observer);
    expect((await fetch(URL_A)).status).toBe(503);
    await expect(fetch(URL_A)).rejects.toThrow('Load failed');
    await expect(fetch(URL_A)).rejects.toThrow('aborted');
    expect(notes).toEqual(['online', 'offline']);
  });
});
