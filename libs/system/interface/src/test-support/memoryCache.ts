import type { ICacheCapability } from '../index';

/** An ICacheCapability over a Map, storing JSON text like the SQLite one; the entries are open for assertions. */
export function memoryCache(): ICacheCapability & { entries: Map<string, string> } {
  const entries = new Map<string, string>();
  const id = (collection: string, key: string) => `${collection}\u0000${key}`;
  let version = 0;
  return {
    entries,
    async get<T>(collection: string, key: string) {
      const text = entries.get(id(collection, key));
      return text === undefined ? null : (JSON.parse(text) as T);
    },
    async set(collection, key, value) {
      entries.set(id(collection, key), JSON.stringify(value));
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
