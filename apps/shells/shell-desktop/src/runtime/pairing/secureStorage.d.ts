import { type Vault } from '../../platform/host/vault';
/** Text key/value storage over the encrypted vault; every write is on disk before it resolves. */
export interface SecureStorage {
    /** The stored text, or null when the key holds nothing. */
    secureGet(key: string): Promise<string | null>;
    secureSet(key: string, value: string): Promise<void>;
    secureRemove(key: string): Promise<void>;
}
export interface SecureStorageOptions {
    /** Opens the vault; called at most once per storage. */
    open: () => Promise<Vault>;
    clientName: string;
}
export declare function createSecureStorage(options: SecureStorageOptions): SecureStorage;
/** The shell's storage: the vault file and client named by the build settings. */
export declare const secureStorage: SecureStorage;
export declare const secureGet: (key: string) => Promise<string | null>;
export declare const secureSet: (key: string, value: string) => Promise<void>;
export declare const secureRemove: (key: string) => Promise<void>;
