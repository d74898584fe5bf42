import type { ICacheCapability } from '@mfe/interface';

/** An in-memory cache capability, with the entries open for assertions. */
export function memoryCache(): ICacheCapability & { entries: Map<string, unknown> } {
  const entries = new Map<string, unknown>();
  const id = (collection: string, key: string) => `${collection}\u0000${key}`;
  let version = 0;
  return {
    entries,
    async get<T>(collection: string, key: string) {
      const value = entries.get(id(collection, key));
      return value === undefined ? null : (structuredClone(value) as T);
    },
    async set(collection, key, value) {
      entries.set(id(collection, key), structuredClone(value));
      version += 1;
    },
    async invalidate(collection, key) {
      for (const entry of [...entries.keys()]) {
        if (key === undefined ? entry.startsWith(`${collection}\u0000`) : entry === id(collection, key)) entries.delete(entry);
      }
      version += 1;
    },
    async version() {
      return String(version);
    },
  };
}
