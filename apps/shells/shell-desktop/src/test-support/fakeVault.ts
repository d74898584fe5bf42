import type { Vault, VaultStore } from '../platform/host/vault';

import { createSecureStorage } from '../runtime/pairing/secureStorage';

type Operation = 'open' | 'loadClient' | 'createClient' | 'get' | 'insert' | 'remove' | 'save';

/**
 * An in-memory vault for tests. Inserts and removals change the open
 * snapshot; only `save` copies it to `disk`, which is what survives a kill.
 */
export class FakeVault {
  readonly disk = new Map<string, Map<string, Uint8Array>>();
  readonly calls: string[] = [];
  opens = 0;
  /** What the host reports when it had to set an unreadable vault aside. */
  recovered: string | null = null;
  private readonly failures = new Map<Operation, (key?: string) => boolean>();

  /** Makes `operation` reject (for every key, or for the keys `when` accepts). */
  fail(operation: Operation, when: (key?: string) => boolean = () => true): this {
    this.failures.set(operation, when);
    return this;
  }

  heal(operation: Operation): this {
    this.failures.delete(operation);
    return this;
  }

  /** The text saved on disk under `key` of `client`. */
  savedText(client: string, key: string): string | undefined {
    const bytes = this.disk.get(client)?.get(key);
    return bytes ? new TextDecoder().decode(bytes) : undefined;
  }

  saveText(client: string, key: string, text: string): void {
    const records = this.disk.get(client) ?? new Map<string, Uint8Array>();
    records.set(key, new TextEncoder().encode(text));
    this.disk.set(client, records);
  }

  /** Opens the snapshot on disk, as the host would on a fresh start. */
  open = async (): Promise<Vault> => {
    this.opens += 1;
    await this.step('open');
    const snapshot = new Map([...this.disk].map(([client, records]) => [client, new Map(records)]));
    const storeOf = (client: string): VaultStore => ({
      get: async (key) => {
        await this.step('get', key);
        return snapshot.get(client)?.get(key) ?? null;
      },
      insert: async (key, value) => {
        await this.step('insert', key);
        snapshot.get(client)?.set(key, value);
      },
      remove: async (key) => {
        await this.step('remove', key);
        snapshot.get(client)?.delete(key);
      },
    });
    return {
      recovered: this.recovered,
      loadClient: async (client) => {
        await this.step('loadClient', client);
        if (!snapshot.has(client)) throw new Error(`client ${client} does not exist`);
        return storeOf(client);
      },
      createClient: async (client) => {
        await this.step('createClient', client);
        snapshot.set(client, new Map());
        return storeOf(client);
      },
      save: async () => {
        await this.step('save');
        for (const [client, records] of snapshot) this.disk.set(client, new Map(records));
      },
    };
  };

  /** Secure storage over this vault with `client`. */
  storage(client = 'test-client') {
    return createSecureStorage({ open: this.open, clientName: client });
  }

  private async step(operation: Operation, key?: string): Promise<void> {
    await Promise.resolve();
    this.calls.push(key === undefined ? operation : `${operation} ${key}`);
    if (this.failures.get(operation)?.(key)) throw new Error(`vault ${operation} failed`);
  }
}
