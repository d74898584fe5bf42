import type { PairedIdentity } from '@mfe/pairing';

import { hostPairing, type PairingHost } from '../../platform/host/pairing';
import { isValidIdentity } from './identityRecord';

export interface PersistedSession {
  identity: PairedIdentity;
}

/** The pairing and the operator token the host keeps in the terminal's vault. */
export interface CredentialsStore {
  /** The stored pairing (without the device secret); null when there is none, it is invalid, or the host fails. */
  load(): Promise<PersistedSession | null>;
  getAccessToken(): Promise<string | null>;
  /** Asks the host to remove the pairing for `reason`; never rejects (the host may keep it). */
  clear(reason: string): Promise<void>;
  saveOperatorToken(token: string): Promise<void>;
  getOperatorToken(): Promise<string | null>;
  clearOperatorToken(): Promise<void>;
  /** True when the stored vault could not be read and was set aside: the stored pairing is lost. Never rejects. */
  storedPairingLost(): Promise<boolean>;
}

export function createCredentialsStore(host: PairingHost): CredentialsStore {
  const ignoreFailure = async (operation: () => Promise<void>) => {
    try {
      await operation();
    } catch {
      // best effort
    }
  };

  const load = async (): Promise<PersistedSession | null> => {
    try {
      const { identity } = await host.identity();
      return isValidIdentity(identity) ? { identity } : null;
    } catch {
      return null;
    }
  };

  return {
    load,
    async getAccessToken() {
      return (await load())?.identity.credentials.accessToken ?? null;
    },
    async clear(reason) {
      try {
        await host.remove(reason);
      } catch (error) {
        console.warn('[shell-desktop] o host manteve o pareamento:', error instanceof Error ? error.message : error);
      }
    },
    saveOperatorToken: (token) => ignoreFailure(() => host.saveOperatorToken(token)),
    async getOperatorToken() {
      try {
        return await host.operatorToken();
      } catch {
        return null;
      }
    },
    clearOperatorToken: () => ignoreFailure(() => host.clearOperatorToken()),
    async storedPairingLost() {
      try {
        return (await host.identity()).recovered !== null;
      } catch {
        return false;
      }
    },
  };
}

export const credentialsStore: CredentialsStore = createCredentialsStore(hostPairing);
