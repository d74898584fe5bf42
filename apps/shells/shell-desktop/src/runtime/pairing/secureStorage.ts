import { openVault, type Vault, type VaultStore } from '../../platform/host/vault';

/** Text key/value storage over the encrypted vault; every write is on disk before it resolves. */
export interface SecureStorage {
  /** The stored text, or null when the key holds nothing. */
  secureGet(key: string): Promise<string | null>;
  secureSet(key: string, value: string): Promise<void>;
  secureRemove(key: string): Promise<void>;
  /**
   * Whether opening found the stored vault unreadable and started an empty
   * one (the stored pairing is lost). Opens the vault when needed; false when
   * the opening failed.
   */
  vaultWasRecovered(): Promise<boolean>;
}

export interface SecureStorageOptions {
  /** Opens the vault; called at most once per storage. */
  open: () => Promise<Vault>;
  clientName: string;
}

interface OpenedVault {
  vault: Vault;
  store: VaultStore;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

async function openClient(options: SecureStorageOptions): Promise<OpenedVault> {
  const vault = await options.open();
  let store: VaultStore;
  try {
    store = await vault.loadClient(options.clientName);
  } catch {
    store = await vault.createClient(options.clientName);
  }
  return { vault, store };
}

export function createSecureStorage(options: SecureStorageOptions): SecureStorage {
  // One opening for the life of the page: concurrent first calls share it, and
  // a failed opening fails every later call the same way until a reload.
  let opening: Promise<OpenedVault> | undefined;
  const opened = () => (opening ??= openClient(options));

  return {
    async secureGet(key) {
      const { store } = await opened();
      const bytes = await store.get(key);
      return bytes ? decoder.decode(bytes) : null;
    },
    async secureSet(key, value) {
      const { vault, store } = await opened();
      await store.insert(key, encoder.encode(value));
      await vault.save();
    },
    async secureRemove(key) {
      const { vault, store } = await opened();
      await store.remove(key);
      await vault.save();
    },
    async vaultWasRecovered() {
      try {
        return (await opened()).vault.recovered !== null;
      } catch {
        return false;
      }
    },
  };
}

/**
 * The storage self-test's own vault. It holds nothing secret: the terminal's
 * vault (pairing, device secret, operator token) belongs to the host, which
 * never opens it for the page.
 */
export const secureStorage: SecureStorage = createSecureStorage({
  open: () => openVault('storage-check.vault', 'storage-check'),
  clientName: 'storage-check',
});

export const secureGet = (key: string) => secureStorage.secureGet(key);
export const secureSet = (key: string, value: string) => secureStorage.secureSet(key, value);
export const secureRemove = (key: string) => secureStorage.secureRemove(key);
