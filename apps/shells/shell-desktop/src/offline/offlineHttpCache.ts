import type { ICacheCapability } from '@mfe/interface';

import { createSqliteCacheCapability } from '../cache/createSqliteCacheCapability';
import type { FetchFunction } from '../platform/host/httpFetch';
import { fetchUrlOf, isAbsoluteHttpUrl } from '../runtime/fetchRouting';
import { connectivity, type ConnectivityStore } from './connectivity';

export const OFFLINE_CACHE_COLLECTION = 'http-get-cache';
export const OFFLINE_CACHE_HEADER = 'x-shell-offline-cache';

/** The last successful answer of one GET, as stored in the cache capability. */
export interface OfflineCacheRecord {
  status: number;
  contentType: string | null;
  body: string;
  cachedAt: number;
}

function methodOf(input: RequestInfo | URL, init?: RequestInit): string {
  if (init?.method) return init.method.toUpperCase();
  if (input instanceof Request) return input.method.toUpperCase();
  return 'GET';
}

function signalOf(input: RequestInfo | URL, init?: RequestInit): AbortSignal | null {
  return init?.signal ?? (input instanceof Request ? input.signal : null);
}

const isAbortError = (value: unknown): boolean =>
  typeof value === 'object' && value !== null && (value as { name?: unknown }).name === 'AbortError';

/**
 * The error for a call its caller aborted: such a call stays aborted and is
 * never answered from the cache. Null when the call was not aborted.
 */
function abortedCallError(error: unknown, signal: AbortSignal | null): unknown {
  if (isAbortError(error)) return error;
  if (signal?.aborted !== true) return null;
  return isAbortError(signal.reason) ? signal.reason : new DOMException('The operation was aborted.', 'AbortError');
}

export function isCacheableGet(url: string, method: string): boolean {
  return method === 'GET' && isAbsoluteHttpUrl(url) && !url.includes('ipc.localhost');
}

function isOfflineCacheRecord(value: unknown): value is OfflineCacheRecord {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return (
    typeof record.status === 'number' &&
    record.status >= 200 &&
    record.status <= 299 &&
    typeof record.body === 'string' &&
    (record.contentType === null || typeof record.contentType === 'string')
  );
}

/** Reads the answer's copy before handing the answer on; storing is not awaited. */
async function storeAnswer(cache: ICacheCapability, url: string, response: Response, now: () => number): Promise<void> {
  try {
    const body = await response.clone().text();
    const record: OfflineCacheRecord = {
      status: response.status,
      contentType: response.headers.get('content-type'),
      body,
      cachedAt: now(),
    };
    cache.set(OFFLINE_CACHE_COLLECTION, url, record).catch(() => {});
  } catch {
    // a body that cannot be read is simply not cached
  }
}

export function responseFromRecord(record: OfflineCacheRecord): Response {
  const headers = new Headers({ [OFFLINE_CACHE_HEADER]: '1' });
  if (record.contentType !== null) headers.set('content-type', record.contentType);
  // 204 and 205 answers cannot be rebuilt with a body, not even an empty one.
  // Bytes rather than text: a text body would add a content type of its own.
  const body = record.status === 204 || record.status === 205 ? null : new TextEncoder().encode(record.body);
  return new Response(body, { status: record.status, headers });
}

/**
 * Keeps the last successful answer of every absolute HTTP(S) GET and answers
 * from it when the network fails. Error statuses pass through untouched.
 */
export function createOfflineHttpCache(
  wrapped: FetchFunction,
  cache: ICacheCapability,
  now: () => number = Date.now,
  reachability?: Pick<ConnectivityStore, 'noteReachable' | 'noteUnreachable'>,
): FetchFunction {
  return async (input, init) => {
    const url = fetchUrlOf(input);
    if (!isCacheableGet(url, methodOf(input, init))) return wrapped(input, init);
    let response: Response;
    try {
      response = await wrapped(input, init);
    } catch (networkError) {
      const aborted = abortedCallError(networkError, signalOf(input, init));
      if (aborted !== null) throw aborted;
      reachability?.noteUnreachable();
      const stored = await cache.get<unknown>(OFFLINE_CACHE_COLLECTION, url).catch(() => null);
      if (!isOfflineCacheRecord(stored)) throw networkError;
      console.warn(`[shell-desktop][offline] rede indisponível — servindo do cache: ${url}`);
      return responseFromRecord(stored);
    }
    reachability?.noteReachable();
    if (response.status >= 200 && response.status <= 299) await storeAnswer(cache, url, response, now);
    return response;
  };
}

let installed = false;

/** Wraps the current global fetch; a second call does nothing. */
export function installOfflineHttpCache(): void {
  if (installed) return;
  installed = true;
  globalThis.fetch = createOfflineHttpCache(globalThis.fetch, createSqliteCacheCapability(), Date.now, connectivity);
}
