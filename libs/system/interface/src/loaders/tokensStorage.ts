/** Persistent text storage injected by the shell for the offline copies of its documents. */
export interface TokensStorage {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
}

export interface SystemClientConfig {
  /** Base URL of the configuration service. */
  apiUrl: string;
  /** Without it, the page's local storage when there is one, else no cache. */
  storage?: TokensStorage;
}

function pageLocalStorage(): TokensStorage | null {
  let local: Storage | undefined;
  try {
    local = (globalThis as { localStorage?: Storage }).localStorage;
  } catch {
    // Some pages forbid access to local storage altogether.
    return null;
  }
  if (!local) return null;
  const store = local;
  return {
    getItem: async (key) => store.getItem(key),
    setItem: async (key, value) => store.setItem(key, value),
  };
}

export function resolveTokensStorage(config: SystemClientConfig): TokensStorage | null {
  return config.storage ?? pageLocalStorage();
}

/** A failed or missing read counts as no copy. */
export async function readStored(storage: TokensStorage | null, key: string): Promise<string | null> {
  if (!storage) return null;
  try {
    const value = await storage.getItem(key);
    return typeof value === 'string' ? value : null;
  } catch {
    return null;
  }
}

/** A failed write is ignored: the copy is only a fallback. */
export async function writeStored(storage: TokensStorage | null, key: string, value: string): Promise<void> {
  if (!storage) return;
  try {
    await storage.setItem(key, value);
  } catch {
    /* ignored */
  }
}

export function parseJsonOrNull(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function designTokensCacheKey(themeId: string): string {
  return `mfe_dt_${themeId}`;
}

export function layoutCacheKey(themeId: string, sublayoutId: string): string {
  return `mfe_layout_${themeId}__${sublayoutId}`;
}
