import type { ICacheCapability, ICapabilityRegistry } from '@mfe/interface';

const CACHE_KIND = 'cache';

/**
 * Looks the role "cache" up on every call, so a binding applied after the
 * platform object was built takes effect at once. While nothing is bound the
 * call throws at once, before any promise exists.
 */
export function createCacheFacade(registry: ICapabilityRegistry): ICacheCapability {
  const bound = () => registry.require<ICacheCapability>(CACHE_KIND);
  return {
    get: <T = unknown>(collection: string, key: string) => bound().get<T>(collection, key),
    set: (collection, key, value) => bound().set(collection, key, value),
    invalidate: (collection, key) => bound().invalidate(collection, key),
    version: (collection) => bound().version(collection),
  };
}
