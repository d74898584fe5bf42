import { logSafeUrl } from '@mfe/interface';

import type { FetchFunction } from '../platform/host/httpFetch';
import { getDeviceToken } from '../runtime/auth/sessionService';
import { fetchUrlOf, isAbsoluteHttpUrl } from '../platform/host/fetchRouting';
import { connectivity, type ConnectivityStore } from './connectivity';
import {
  createSqliteOfflineAnswerStore,
  OFFLINE_CACHE_LIMITS,
  type OfflineAnswerStore,
  type OfflineCacheLimits,
  type OfflineCacheRecord,
} from './offlineAnswerStore';
import { DEVICE_SCOPE, offlineCacheKey, type OfflineCacheScope } from './offlineCacheKey';
import { sessionCacheScope } from './offlineCacheScope';

export { OFFLINE_CACHE_COLLECTION, type OfflineCacheRecord } from './offlineAnswerStore';

export const OFFLINE_CACHE_HEADER = 'x-shell-offline-cache';

/**
 * How long a GET with a stored copy waits for the network before the copy
 * answers: as long as a module waits before its disk copy, so that a back end
 * that accepts connections and never answers costs a screen 3 s, not the
 * bridge's 30 s idle time-out. The request goes on and refreshes the copy.
 */
export const STORED_COPY_DEADLINE_MS = 3000;

function methodOf(input: RequestInfo | URL, init?: RequestInit): string {
  if (init?.method) return init.method.toUpperCase();
  if (input instanceof Request) return input.method.toUpperCase();
  return 'GET';
}

function signalOf(input: RequestInfo | URL, init?: RequestInit): AbortSignal | null {
  return init?.signal ?? (input instanceof Request ? input.signal : null);
}

/** The headers the request will carry: `init.headers` replaces a Request's own, as in fetch. */
function headersOf(input: RequestInfo | URL, init?: RequestInit): Headers {
  if (init?.headers !== undefined) return new Headers(init.headers);
  return new Headers(input instanceof Request ? input.headers : undefined);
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

const saysNoStore = (cacheControl: string | null) => cacheControl !== null && /(^|,)\s*no-store\s*(,|$)/i.test(cacheControl);

export function responseFromRecord(record: OfflineCacheRecord, marker: string | null = '1'): Response {
  const headers = new Headers();
  if (marker !== null) headers.set(OFFLINE_CACHE_HEADER, marker);
  if (record.contentType !== null) headers.set('content-type', record.contentType);
  // 204 and 205 answers cannot be rebuilt with a body, not even an empty one.
  // Bytes rather than text: a text body would add a content type of its own.
  const body = record.status === 204 || record.status === 205 ? null : new TextEncoder().encode(record.body);
  return new Response(body, { status: record.status, headers });
}

export interface OfflineHttpCacheOptions {
  store: OfflineAnswerStore;
  /** Whose answer a request gets; null leaves the request uncached. */
  scopeOf: (headers: Headers) => OfflineCacheScope | null;
  now?: () => number;
  reachability?: Pick<ConnectivityStore, 'noteReachable' | 'noteUnreachable'>;
  limits?: OfflineCacheLimits;
  deadlineMs?: number;
}

/**
 * Keeps the last successful answer of absolute HTTP(S) GETs, per owner (the
 * device or one operator), and answers from it when the network fails or
 * stays silent past the deadline. A copy with validators is revalidated with
 * a conditional request; a 304 answers from the copy. Requests that say
 * `Cache-Control: no-store` (uniqueness and lookup checks) are neither stored
 * nor answered from a copy, and neither are answers that say it.
 */
export function createOfflineHttpCache(wrapped: FetchFunction, options: OfflineHttpCacheOptions): FetchFunction {
  const { store, scopeOf, now = Date.now, reachability, limits = OFFLINE_CACHE_LIMITS, deadlineMs = STORED_COPY_DEADLINE_MS } = options;
  let lastPrune = Number.NEGATIVE_INFINITY;

  const readFresh = async (key: string): Promise<OfflineCacheRecord | null> => {
    const record = await store.read(key).catch(() => null);
    return record !== null && now() - record.cachedAt <= limits.maxAgeMs ? record : null;
  };

  const keep = async (key: string, record: OfflineCacheRecord): Promise<void> => {
    await store.write(key, record).catch(() => undefined);
    const at = now();
    if (at - lastPrune < limits.pruneIntervalMs) return;
    lastPrune = at;
    await store.prune(at - limits.maxAgeMs, limits.maxTotalChars).catch(() => undefined);
  };

  /** Reads the answer's copy before handing the answer on; storing is not awaited. */
  const storeAnswer = async (key: string, response: Response): Promise<void> => {
    if (saysNoStore(response.headers.get('cache-control'))) return;
    try {
      const body = await response.clone().text();
      if (body.length > limits.maxAnswerChars) return;
      void keep(key, {
        status: response.status,
        contentType: response.headers.get('content-type'),
        body,
        cachedAt: now(),
        etag: response.headers.get('etag'),
        lastModified: response.headers.get('last-modified'),
      });
    } catch {
      // a body that cannot be read is simply not cached
    }
  };

  return async (input, init) => {
    const url = fetchUrlOf(input);
    if (!isCacheableGet(url, methodOf(input, init))) return wrapped(input, init);
    const headers = headersOf(input, init);
    const scope = scopeOf(headers);
    if (scope === null || saysNoStore(headers.get('cache-control'))) return wrapped(input, init);

    const key = offlineCacheKey(scope, url);
    const copy = await readFresh(key);
    const ownConditional = headers.has('if-none-match') || headers.has('if-modified-since');
    const revalidating = copy !== null && !ownConditional && (Boolean(copy.etag) || Boolean(copy.lastModified));
    if (revalidating) {
      if (copy.etag) headers.set('if-none-match', copy.etag);
      if (copy.lastModified) headers.set('if-modified-since', copy.lastModified);
    }

    const network = wrapped(input, revalidating ? { ...init, headers } : init).then(async (response) => {
      reachability?.noteReachable();
      if (response.status === 304 && revalidating && copy !== null) {
        const etag = response.headers.get('etag') ?? copy.etag ?? null;
        const lastModified = response.headers.get('last-modified') ?? copy.lastModified ?? null;
        void keep(key, { ...copy, cachedAt: now(), etag, lastModified });
        return responseFromRecord(copy, null);
      }
      if (response.status >= 200 && response.status <= 299) await storeAnswer(key, response);
      return response;
    });

    try {
      return copy === null ? await network : await answerWithin(network, deadlineMs, () => {
        console.warn(`[shell-desktop][offline] central sem resposta em ${deadlineMs}ms — servindo do cache: ${logSafeUrl(url)}`);
        return responseFromRecord(copy);
      });
    } catch (networkError) {
      const aborted = abortedCallError(networkError, signalOf(input, init));
      if (aborted !== null) throw aborted;
      reachability?.noteUnreachable();
      // An answer the device itself fetched is one any operator of the device may see.
      const fallback = copy ?? (scope === DEVICE_SCOPE ? null : await readFresh(offlineCacheKey(DEVICE_SCOPE, url)));
      if (fallback === null) throw networkError;
      console.warn(`[shell-desktop][offline] rede indisponível — servindo do cache: ${logSafeUrl(url)}`);
      return responseFromRecord(fallback);
    }
  };
}

/** The network's answer, or the fallback's once `ms` pass first; a late answer still runs its own continuation. */
function answerWithin(network: Promise<Response>, ms: number, fallback: () => Response): Promise<Response> {
  return new Promise<Response>((resolve, reject) => {
    let settled = false;
    const timer = setTimeout(() => {
      settled = true;
      resolve(fallback());
    }, ms);
    network.then(
      (response) => {
        clearTimeout(timer);
        if (!settled) resolve(response);
        else void response.body?.cancel().catch(() => undefined);
      },
      (error: unknown) => {
        clearTimeout(timer);
        if (!settled) reject(error);
      },
    );
  });
}

let installed = false;

/** Wraps the current global fetch; a second call does nothing. */
export function installOfflineHttpCache(): void {
  if (installed) return;
  installed = true;
  globalThis.fetch = createOfflineHttpCache(globalThis.fetch, {
    store: createSqliteOfflineAnswerStore(),
    scopeOf: sessionCacheScope(getDeviceToken),
    reachability: connectivity,
  });
}
