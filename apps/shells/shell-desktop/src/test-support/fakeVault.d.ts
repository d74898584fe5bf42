import type { Vault } from '../platform/host/vault';
type Operation = 'open' | 'loadClient' | 'createClient' | 'get' | 'insert' | 'remove' | 'save';
/**
 * An in-memory vault for tests. Inserts and removals change the open
 * snapshot; only `save` copies it to `disk`, which is what survives a kill.
 */
export declare class FakeVault {
    readonly disk: Map<string, Map<string, Uint8Array<ArrayBufferLike>>>;
    readonly calls: string[];
    opens: number;
    private readonly failures;
    /** Makes `operation` reject (for every key, or for the keys `when` accepts). */
    fail(operation: Operation, when?: (key?: string) => boolean): this;
    heal(operation: Operation): this;
    /** The text saved on disk under `key` of `client`. */
    savedText(client: string, key: string): string | undefined;
    saveText(client: string, key: string, text: string): void;
    /** Opens the snapshot on disk, as the host would on a fresh start. */
    open: () => Promise<Vault>;
    /** Secure storage over this vault with `client`. */
    storage(client?: string): import("../runtime/pairing/secureStorage").SecureStorage;
    private step;
}
export {};
