/**
 * Build settings of the shell. The bundler replaces each `process.env.*` read
 * below with the value fixed at build time; the defaults apply where nothing
 * was replaced (tests).
 */
export interface ShellSettings {
    /** Vault file name inside the application's local data directory. */
    vaultFile: string;
    /** The one client (record store) inside the vault. */
    vaultClient: string;
    /** Password the host derives the vault key from; never logged. */
    vaultPassword: string;
    /** HTTPS base of the device pairing service for code pairing; empty when not configured. */
    pairingServiceOrigin: string;
}
export declare const shellSettings: Readonly<ShellSettings>;
