import { invoke } from '@mfe/desktop';

/** A named record store inside the host's encrypted vault. */
export interface VaultStore {
  get(key: string): Promise<Uint8Array | null>;
  insert(key: string, value: Uint8Array): Promise<void>;
  remove(key: string): Promise<void>;
}

/** An opened vault: its clients and an explicit save of the whole snapshot. */
export interface Vault {
  loadClient(name: string): Promise<VaultStore>;
  createClient(name: string): Promise<VaultStore>;
  save(): Promise<void>;
}

function storeOf(vault: string, client: string): VaultStore {
  return {
    get: async (key) => (await invoke('vault.get', { vault, client, key })).value,
    insert: async (key, value) => {
      await invoke('vault.insert', { vault, client, key, value });
    },
    remove: async (key) => {
      await invoke('vault.remove', { vault, client, key });
    },
  };
}

/**
 * Opens the vault file `path` (a name inside the application's local data
 * directory) with `password`; the host derives the key with its salt file.
 * Rejects when the file exists but cannot be decrypted.
 */
export async function openVault(path: string, password: string): Promise<Vault> {
  const vault = await invoke('vault.initialize', { path, password });
  return {
    loadClient: async (client) => {
      await invoke('vault.load_client', { vault, client });
      return storeOf(vault, client);
    },
    createClient: async (client) => {
      await invoke('vault.create_client', { vault, client });
      return storeOf(vault, client);
    },
    save: async () => {
      await invoke('vault.save', { vault });
    },
  };
}
