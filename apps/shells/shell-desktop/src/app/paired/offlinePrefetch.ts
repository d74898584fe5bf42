import type { IHttpClient, RuntimeConfig } from '@mfe/interface';
import { createSqliteCacheCapability } from '../../cache/createSqliteCacheCapability';
import { connectivity } from '../../offline/connectivity';
import { prefetchAllDomains } from '../../offline/prefetchAll';
import type { MfeEntry } from '@mfe/mfe-loader';

/**
 * Warms the offline copies of the operator's data lists and module files
 * after a login. `signal` is aborted when a newer run replaces this one.
 */
export type OfflinePrefetch = (entries: readonly MfeEntry[], services: Record<string, string>, signal?: AbortSignal) => Promise<void>;

export interface PrefetchSource {
  http: IHttpClient;
  runtime: Pick<RuntimeConfig, 'serviceOrigin' | 'env'>;
}

/** The prefetch over the paired shell's HTTP client and runtime configuration, read when each run starts. */
export function createOfflinePrefetch(source: () => PrefetchSource): OfflinePrefetch {
  return async (entries, services, signal) => {
    const { http, runtime } = source();
    const started = Date.now();
    const counters = await prefetchAllDomains(entries, {
      http,
      runtime: { ...runtime, services },
      cache: createSqliteCacheCapability(),
      ...(signal ? { signal } : {}),
    });
    // A superseded run's figures are not the terminal's latest.
    if (!signal?.aborted) connectivity.notePrefetch(Date.now() - started, counters);
  };
}
