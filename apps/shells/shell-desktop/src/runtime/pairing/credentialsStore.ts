import type { PairedIdentity, PairingCredentials } from '@mfe/pairing';

import { parseIdentityRecord } from './identityRecord';
import { secureStorage, type SecureStorage } from './secureStorage';

export const VAULT_KEYS = {
  identity: 'mfe.pairing.identity',
  /** Reserved: credentials live inside the identity record. Only ever removed. */
  credentials: 'mfe.pairing.credentials',
  operatorToken: 'mfe.operator.token',
} as const;

export interface PersistedSession {
  identity: PairedIdentity;
}

export interface CredentialsStore {
  /** The stored pairing; null when there is none, it is invalid, or the vault fails. */
  load(): Promise<PersistedSession | null>;
  /** Rejects when the vault write fails. */
  save(identity: PairedIdentity): Promise<void>;
  /** Replaces the stored identity's credentials; does nothing when nothing is stored. */
  updateCredentials(creds: PairingCredentials): Promise<void>;
  getAccessToken(): Promise<string | null>;
  /** Removes identity, credentials and operator token; never rejects. */
  clear(): Promise<void>;
  saveOperatorToken(token: string): Promise<void>;
  getOperatorToken(): Promise<string | null>;
  clearOperatorToken(): Promise<void>;
  /** True when the stored vault could not be read and was set aside: the stored pairing is lost. Never rejects. */
  storedPairingLost(): Promise<boolean>;
}

export function createCredentialsStore(storage: SecureStorage): CredentialsStore {
  const ignoreFailure = async (operation: () => Promise<void>) => {
    try {
      await operation();
    } catch {
      // best effort
    }
  };

  const load = async (): Promise<PersistedSession | null> => {
    try {
      const text = await storage.secureGet(VAULT_KEYS.identity);
      const identity = text === null ? null : parseIdentityRecord(text);
      return identity ? { identity } : null;
    } catch {
      return null;
    }
  };

  const save = (identity: PairedIdentity) => storage.secureSet(VAULT_KEYS.identity, JSON.stringify(identity));

  return {
    load,
    save,
    async updateCredentials(creds) {
      const stored = await load();
      if (!stored) return;
      await save({ ...stored.identity, credentials: creds });
    },
    async getAccessToken() {
      return (await load())?.identity.credentials.accessToken ?? null;
    },
    async clear() {
      // Each removal runs even when the one before it failed.
      await ignoreFailure(() => storage.secureRemove(VAULT_KEYS.identity));
      await ignoreFailure(() => storage.secureRemove(VAULT_KEYS.credentials));
      await ignoreFailure(() => storage.secureRemove(VAULT_KEYS.operatorToken));
    },
    saveOperatorToken: (token) => ignoreFailure(() => storage.secureSet(VAULT_KEYS.operatorToken, token)),
    async getOperatorToken() {
      try {
        return await storage.secureGet(VAULT_KEYS.operatorToken);
      } catch {
        return null;
      }
    },
    clearOperatorToken: () => ignoreFailure(() => storage.secureRemove(VAULT_KEYS.operatorToken)),
    storedPairingLost: () => storage.vaultWasRecovered(),
  };
}

export const credentialsStore: CredentialsStore = createCredentialsStore(secureStorage);
