import {
  buildFunctionalService,
  lookupOperationIds,
  createServiceResolver,
  functionalExtraHeaders,
  LIST_CACHE_COLLECTION,
  listCacheKey,
  parseFunctionalConfig,
  type FunctionalConfig,
} from '@mfe/functional-runtime';
import type { ICacheCapability, IHttpClient, RuntimeConfig } from '@mfe/interface';
import type { CacheBatchWriter, CacheEntry } from '../cache/createSqliteCacheCapability';
import { toMfeProxyUrl } from '../platform/host/mfeProxyUrl';
import type { MfeEntry } from '@mfe/mfe-loader';
import { manifestAssetUrls, manifestUrlOf } from './federationManifest';
import { createRequestLimiter, PrefetchStopped, type Limited } from './requestLimiter';

export const PREFETCH_CONCURRENCY = 6;
export const PREFETCH_DEADLINE_MS = 45_000;

const HTTP_URL = /^https?:\/\//i;

export interface PrefetchCounters {
  configs: number;
  lists: number;
  bundles: number;
  failures: number;
  /** Bytes of module files that came over the network in full. */
  bytes: number;
  /** Module files mfeproxy answered from its copy: unchanged on the server (304) or still fresh. */
  unchanged: number;
}

/** mfeproxy's header naming where an answer came from; "network" is a full download. */
export const MFE_PROXY_CACHE_HEADER = 'X-Mfe-Proxy-Cache';

export interface PrefetchContext {
  /** The screens' own HTTP client: same token, same auth-failure handling. */
  http: IHttpClient;
  /** Services, service origin and env (tenant, site) as the screens get them. */
  runtime: Pick<RuntimeConfig, 'services' | 'serviceOrigin' | 'env'>;
  /** With `setMany`, the lists of every domain are stored together, in one transaction. */
  cache: ICacheCapability & Partial<CacheBatchWriter>;
  /** A newer run or an unmount stops this one from issuing further requests. */
  signal?: AbortSignal;
  deadlineMs?: number;
  concurrency?: number;
}

const GET_WITHOUT_PATH_PARAMS = (path: string) => !path.includes(':');

/** Where the lists go: straight to the cache, or gathered for one write when it takes several at once. */
type ListSink = (entry: CacheEntry) => Promise<void>;

async function prefetchDomain(
  entry: MfeEntry,
  context: PrefetchContext,
  limit: Limited,
  counters: PrefetchCounters,
  storeList: ListSink,
): Promise<void> {
  const response = await limit(() => globalThis.fetch(entry.remoteUrl));
  if (!response.ok) {
    counters.failures += 1;
    return;
  }
  counters.configs += 1;
  const config: FunctionalConfig = parseFunctionalConfig(await response.json(), `functional-config ${entry.remoteUrl}`);
  if (!config.serviceId) return;
  const resolve = createServiceResolver(context.http, context.runtime);
  let client;
  try {
    client = resolve(config.serviceId);
  } catch {
    return;
  }
  // The very service the screen builds, so the stored rows are the ones it would ask for.
  const lookups = lookupOperationIds(config);
  const service = buildFunctionalService(config.operations, client, functionalExtraHeaders(context.runtime.env), resolve, lookups);
  // A lookup (is this CPF taken?) answers for one moment: nothing to keep for later.
  const reads = Object.entries(config.operations).filter(
    ([operationId, op]) => op.method === 'GET' && GET_WITHOUT_PATH_PARAMS(op.path) && !lookups.has(operationId),
  );
  await Promise.all(
    reads.map(async ([operationId]) => {
      let answer: unknown;
      try {
        answer = await limit(() => service[operationId]!());
      } catch (error) {
        if (!(error instanceof PrefetchStopped)) counters.failures += 1;
        return;
      }
      counters.lists += 1;
      if (operationId !== 'list' || !config.domain || !Array.isArray(answer)) return;
      await storeList({ collection: LIST_CACHE_COLLECTION, key: listCacheKey(config.domain, {}), value: answer });
    }),
  );
}

/** Counts a file answered from mfeproxy's copy as unchanged, anything else by the bytes of its body. */
async function noteTransfer(response: Response, counters: PrefetchCounters): Promise<void> {
  const source = response.headers.get(MFE_PROXY_CACHE_HEADER);
  if (source !== null && source !== 'network') {
    counters.unchanged += 1;
    void response.body?.cancel().catch(() => undefined);
    return;
  }
  try {
    // Read first, then add: `+=` around an await would add to a total read before it.
    const length = (await response.arrayBuffer()).byteLength;
    counters.bytes += length;
  } catch {
    // A body cut off midway was still not a failure of the file: mfeproxy answered.
  }
}

async function warm(url: string, limit: Limited, counters: PrefetchCounters): Promise<Response | null> {
  try {
    const response = await limit(() => globalThis.fetch(toMfeProxyUrl(url)));
    if (response.ok) {
      counters.bundles += 1;
      await noteTransfer(response, counters);
    } else counters.failures += 1;
    return response;
  } catch (error) {
    if (!(error instanceof PrefetchStopped)) counters.failures += 1;
    return null;
  }
}

/** The remote entry, then every chunk and asset its federation manifest lists, all through mfeproxy. */
async function prefetchBundle(entry: MfeEntry, limit: Limited, counters: PrefetchCounters): Promise<void> {
  await warm(entry.remoteUrl, limit, counters);
  let manifest: unknown;
  try {
    const response = await limit(() => globalThis.fetch(toMfeProxyUrl(manifestUrlOf(entry.remoteUrl))));
    // A remote built without a manifest has nothing more to warm.
    if (!response.ok) return;
    manifest = await response.json();
  } catch {
    return;
  }
  await Promise.all(manifestAssetUrls(manifest, entry.remoteUrl).map((url) => warm(url, limit, counters)));
}

/**
 * Touches everything a later offline start needs: the configuration and
 * parameter-free reads of every functional screen (storing each list under the
 * controller's key), and every file of every federated remote. Never rejects.
 */
export async function prefetchAllDomains(
  entries: readonly MfeEntry[],
  context: PrefetchContext,
): Promise<PrefetchCounters> {
  const started = Date.now();
  const counters: PrefetchCounters = { configs: 0, lists: 0, bundles: 0, failures: 0, bytes: 0, unchanged: 0 };
  const stop = new AbortController();
  const deadline = setTimeout(() => stop.abort(), context.deadlineMs ?? PREFETCH_DEADLINE_MS);
  const onOuterAbort = () => stop.abort();
  context.signal?.addEventListener('abort', onOuterAbort);
  if (context.signal?.aborted) stop.abort();
  const limit = createRequestLimiter(context.concurrency ?? PREFETCH_CONCURRENCY, stop.signal);
  const { cache } = context;
  const gathered: CacheEntry[] = [];
  const storeList: ListSink = cache.setMany
    ? async (list) => void gathered.push(list)
    : (list) => cache.set(list.collection, list.key, list.value).catch(() => undefined);
  try {
    await Promise.all(
      entries
        .filter((entry) => entry.kind === 'functional' && entry.remoteUrl)
        .map((entry) =>
          prefetchDomain(entry, context, limit, counters, storeList).catch((error: unknown) => {
            if (!(error instanceof PrefetchStopped)) counters.failures += 1;
          }),
        ),
    );
    if (gathered.length > 0) await cache.setMany?.(gathered).catch(() => undefined);
    await Promise.all(
      entries
        .filter((entry) => entry.remoteName && HTTP_URL.test(entry.remoteUrl))
        .map((entry) => prefetchBundle(entry, limit, counters)),
    );
  } finally {
    clearTimeout(deadline);
    context.signal?.removeEventListener('abort', onOuterAbort);
  }
  const { configs, lists, bundles, failures, bytes, unchanged } = counters;
  console.info(
    `[shell-desktop][offline] prefetch concluído em ${Date.now() - started}ms — configs=${configs} lists=${lists} bundles=${bundles} falhas=${failures} bytes=${bytes} inalterados=${unchanged}`,
  );
  return counters;
}
