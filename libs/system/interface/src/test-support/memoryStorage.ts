import type { TokensStorage } from '../loaders/tokensStorage';

/** An in-memory `TokensStorage` whose reads and writes can be made to fail. */
export function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  const state = { failReads: false, failWrites: false };
  const storage: TokensStorage = {
    async getItem(key) {
      if (state.failReads) throw new Error('read failed');
      return items.get(key) ?? null;
    },
    async setItem(key, value) {
      if (state.failWrites) throw new Error('write failed');
      items.set(key, value);
    },
  };
  return { storage, items, state };
}
