import { backendUrls, DOCUMENT_SIZE_LIMITS, readBoundedText, trimTrailingSlashes, type TokensStorage } from '@mfe/interface';

import { getPersistentShellStorage } from '../storage/persistentShellStorage';

export const REGISTRY_STORAGE_PREFIX = 'mfe_registry_';

export interface LoadMfeRegistryOptions {
  storage?: TokensStorage;
}

/**
 * The registry's `mfes` list, network first; the last list stored for this
 * registry base when the network, the answer or the store fails. Entries are
 * returned as received: `normalizeRegistryEntries` checks them.
 */
export async function loadMfeRegistry(mfeRegistryUrl: string, { storage = getPersistentShellStorage() }: LoadMfeRegistryOptions = {}): Promise<unknown[]> {
  const base = trimTrailingSlashes(mfeRegistryUrl);
  const url = backendUrls.mfeRegistry(base);
  const key = `${REGISTRY_STORAGE_PREFIX}${base}`;

  let list: unknown[];
  try {
    const response = await fetch(url, { method: 'GET' });
    if (!response.ok) throw new Error(`Registry HTTP ${response.status} (${url})`);
    const document: unknown = JSON.parse(await readBoundedText(response, DOCUMENT_SIZE_LIMITS.registry, `registry (${url})`));
    const mfes = typeof document === 'object' && document !== null ? (document as { mfes?: unknown }).mfes : undefined;
    if (!Array.isArray(mfes)) throw new Error(`Registry: formato invalido, esperado { "mfes": [...] } (${url})`);
    list = mfes;
  } catch (firstError) {
    const stored = await readStored(storage, key);
    if (stored === null) throw firstError;
    console.warn('[shell-desktop][offline] registry da cópia local:', firstError instanceof Error ? firstError.message : firstError);
    return stored;
  }

  // A store that fails must not throw away the fresh answer.
  try {
    await storage.setItem(key, JSON.stringify(list));
  } catch (error) {
    console.warn('[shell-desktop] registry não foi guardado para uso offline:', error);
  }
  return list;
}

async function readStored(storage: TokensStorage, key: string): Promise<unknown[] | null> {
  try {
    const text = await storage.getItem(key);
    if (text === null) return null;
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}
