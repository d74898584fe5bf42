/** Offline store keyed by collection and key, with a version per collection. */
export interface ICacheCapability {
  /** The stored value, or null when absent. */
  get<T = unknown>(collection: string, key: string): Promise<T | null>;
  /** Overwrites the entry; `value` must have a JSON form. */
  set(collection: string, key: string, value: unknown): Promise<void>;
  /** Without a key the whole collection is removed. */
  invalidate(collection: string, key?: string): Promise<void>;
  /** Changes whenever the collection's content changes. */
  version(collection: string): Promise<string>;
}
