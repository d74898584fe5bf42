import type { ICacheCapability } from '@mfe/interface';

import { lazyShellTable, openSqlDatabase, type OpenSqlDatabase } from '../platform/host/sql';
import { fnv1a32Hex } from './fnv1a';

export const CACHE_SQLITE_CAPABILITY_ID = 'cache-sqlite';

export const CACHE_TABLE_DDL =
  'CREATE TABLE IF NOT EXISTS cache (collection TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (collection, key));';
const SELECT_VALUE = 'SELECT value FROM cache WHERE collection = $1 AND key = $2;';
const UPSERT = 'INSERT OR REPLACE INTO cache (collection, key, value, updated_at) VALUES ($1, $2, $3, $4);';
const DELETE_KEY = 'DELETE FROM cache WHERE collection = $1 AND key = $2;';
const DELETE_COLLECTION = 'DELETE FROM cache WHERE collection = $1;';
const SELECT_COLLECTION = 'SELECT key, value FROM cache WHERE collection = $1 ORDER BY key ASC;';

/** "key:json" rows joined with "|", hashed; depends on the stored text, not the parsed value. */
export function collectionVersion(rows: readonly { key: string; value: string }[]): string {
  return fnv1a32Hex(rows.map((row) => `${row.key}:${row.value}`).join('|'));
}

/**
 * The offline store of the shell over SQLite. Each instance opens its own
 * handle on first use and keeps that outcome, failure included, for life.
 */
export function createSqliteCacheCapability(open: OpenSqlDatabase = openSqlDatabase): ICacheCapability {
  const db = lazyShellTable(CACHE_TABLE_DDL, open);

  return {
    async get<T = unknown>(collection: string, key: string): Promise<T | null> {
      const rows = await (await db()).select<{ value: string }>(SELECT_VALUE, [collection, key]);
      const row = rows[0];
      if (!row) return null;
      try {
        return JSON.parse(row.value) as T;
      } catch {
        return null;
      }
    },
    async set(collection, key, value) {
      await (await db()).execute(UPSERT, [collection, key, JSON.stringify(value) ?? null, Date.now()]);
    },
    async invalidate(collection, key) {
      const handle = await db();
      if (key === undefined) await handle.execute(DELETE_COLLECTION, [collection]);
      else await handle.execute(DELETE_KEY, [collection, key]);
    },
    async version(collection) {
      const rows = await (await db()).select<{ key: string; value: string }>(SELECT_COLLECTION, [collection]);
      return collectionVersion(rows);
    },
  };
}
