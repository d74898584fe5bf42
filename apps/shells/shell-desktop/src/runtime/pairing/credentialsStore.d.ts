import type { PairedIdentity, PairingCredentials } from '@mfe/pairing';
import { type SecureStorage } from './secureStorage';
export declare const VAULT_KEYS: {
    readonly identity: "mfe.pairing.identity";
    /** Reserved: credentials live inside the identity record. Only ever removed. */
    readonly credentials: "mfe.pairing.credentials";
    readonly operatorToken: "mfe.operator.token";
};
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
}
export declare function createCredentialsStore(storage: SecureStorage): CredentialsStore;
export declare const credentialsStore: CredentialsStore;
