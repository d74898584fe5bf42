import type { ICacheCapability, IPlatform } from '@mfe/interface';
import type { FunctionalConfig } from '../config/functionalConfig';

export const LIST_CACHE_COLLECTION = 'functional-lists';
/** Who the cached lists belong to, kept apart from the lists whose keys the offline prefetch shares. */
export const LIST_CACHE_OWNER_COLLECTION = 'functional-lists-owner';
const OWNER_KEY = 'operator';

/** "customer:{}", `customer:{"clientId":"7"}`: the domain and the route query in its own key order. */
export function listCacheKey(domain: string | undefined | null, query: Record<string, string>): string {
  return `${domain || 'unknown'}:${JSON.stringify(query)}`;
}

export function listCacheEnabled(config: FunctionalConfig | null): boolean {
  const strategy = config?.cache?.strategy;
  return strategy !== undefined && strategy !== null && strategy !== 'none';
}

/** The cache capability, or null; any failure while resolving it means no cache. */
export function resolveListCache(platform: IPlatform | null): ICacheCapability | null {
  try {
    return platform?.capability.optional<ICacheCapability>('cache') ?? null;
  } catch {
    return null;
  }
}

/**
 * Empties the list cache when the operator differs from the one the lists
 * were stored for: an operator with fewer rights must not see the rows the
 * previous one could. A first record (no owner yet) keeps what is there, so
 * that the prefetch made right after the login survives.
 */
export async function claimListCache(cache: ICacheCapability, operatorId: string): Promise<void> {
  const owner = await cache.get<string>(LIST_CACHE_OWNER_COLLECTION, OWNER_KEY);
  if (owner === operatorId) return;
  if (owner !== null) await cache.invalidate(LIST_CACHE_COLLECTION);
  await cache.set(LIST_CACHE_OWNER_COLLECTION, OWNER_KEY, operatorId);
}
