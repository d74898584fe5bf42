import type { ICacheCapability } from '@mfe/interface';

/** An ICacheCapability over a Map, storing JSON text like the real one. */
export function createMemoryCache(): ICacheCapability & { entries: Map<string, string> } {
  const entries = new Map<string, string>();
  const id = (collection: string, key: string) => `${collection}\u0000${key}`;
  return {
    entries,
    async get<T>(collection: string, key: string) {
      const text = entries.get(id(collection, key));
      return text === undefined ? null : (JSON.parse(text) as T);
    },
    async set(collection, key, value) {
      entries.set(id(collection, key), JSON.stringify(value));
    },
    async invalidate(collection, key) {
      for (const k of [...entries.keys()]) if (k === id(collection, key ?? '') || (key === undefined && k.startsWith(`${collection}\u0000`))) entries.delete(k);
    },
    async version() {
      return String(entries.size);
    },
  };
}
