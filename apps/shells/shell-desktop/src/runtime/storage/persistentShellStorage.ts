import type { TokensStorage } from '@mfe/interface';

import { lazyShellTable, openSqlDatabase, type OpenSqlDatabase } from '../../platform/host/sql';

const CREATE_TABLE = 'CREATE TABLE IF NOT EXISTS shell_kv (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER NOT NULL);';
const SELECT_VALUE = 'SELECT value FROM shell_kv WHERE key = $1;';
const UPSERT =
  'INSERT INTO shell_kv (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;';

export type PersistentShellStorage = TokensStorage;

/**
 * Key/value documents in the table shell_kv. The database is opened once;
 * a failure to open is kept and returned to every later call.
 */
export function createPersistentShellStorage(open: OpenSqlDatabase = openSqlDatabase): PersistentShellStorage {
  const db = lazyShellTable(CREATE_TABLE, open);
  return {
    async getItem(key) {
      const rows = await (await db()).select<{ value: string }>(SELECT_VALUE, [key]);
      return rows[0]?.value ?? null;
    },
    async setItem(key, value) {
      await (await db()).execute(UPSERT, [key, value, Date.now()]);
    },
  };
}

let pageStorage: PersistentShellStorage | undefined;

/** The page's one store; every caller shares it and its connection. */
export function getPersistentShellStorage(): PersistentShellStorage {
  pageStorage ??= createPersistentShellStorage();
  return pageStorage;
}
