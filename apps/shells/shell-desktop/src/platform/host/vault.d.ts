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
/**
 * Opens the vault file `path` (a name inside the application's local data
 * directory) with `password`; the host derives the key with its salt file.
 * Rejects when the file exists but cannot be decrypted.
 */
export declare function openVault(path: string, password: string): Promise<Vault>;
