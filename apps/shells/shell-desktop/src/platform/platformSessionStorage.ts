import type { IPlatformStorage } from '@mfe/interface';

/** Stand-by where the web view offers no session storage: reads give null, writes do nothing. */
export const INERT_PLATFORM_STORAGE: IPlatformStorage = Object.freeze({
  getItem: () => null,
  setItem: () => undefined,
  removeItem: () => undefined,
});

function webViewSessionStorage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : (window.sessionStorage ?? null);
  } catch {
    // Reading the property itself throws where storage is denied.
    return null;
  }
}

/** The web view's session storage, emptied when the window closes; the inert stand-by without one. */
export function resolvePlatformSessionStorage(storage: Storage | null = webViewSessionStorage()): IPlatformStorage {
  if (!storage) return INERT_PLATFORM_STORAGE;
  return {
    getItem: (key) => storage.getItem(key),
    setItem: (key, value) => storage.setItem(key, value),
    removeItem: (key) => storage.removeItem(key),
  };
}
