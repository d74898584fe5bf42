/**
 * The texts a registry raises. Each registry keeps its own: they name the
 * plugin kind and tell the author what to check.
 */
export interface RegistryMessages {
  /** The error of a second registration under one key; without it the later entry replaces the earlier. */
  duplicate?: (key: string) => string;
  /** The error of `require` for a key never registered; `registered` lists the keys in registration order. */
  unknown?: (key: string, registered: readonly string[]) => string;
}

/** Named entries filled once at load (by the library and by plugins) and read for the page's life. */
export interface Registry<T> {
  register(key: string, value: T): void;
  /** The entry, or undefined for a key never registered. */
  get(key: string): T | undefined;
  /** The entry; a key never registered fails with the registry's own text. */
  require(key: string): T;
  has(key: string): boolean;
  /** Keys in registration order. */
  list(): string[];
}

export function createRegistry<T>(messages: RegistryMessages = {}): Registry<T> {
  const entries = new Map<string, T>();
  const list = () => [...entries.keys()];
  return {
    register(key, value) {
      if (messages.duplicate && entries.has(key)) throw new Error(messages.duplicate(key));
      entries.set(key, value);
    },
    get: (key) => entries.get(key),
    require(key) {
      if (entries.has(key)) return entries.get(key) as T;
      throw new Error(messages.unknown ? messages.unknown(key, list()) : `'${key}' is not registered (registered: ${list().join(', ')})`);
    },
    has: (key) => entries.has(key),
    list,
  };
}
