import type { OpenSqlDatabase, SqlDatabase, SqlExecuteResult, SqlRow } from '../platform/host/sql';

type CacheRow = { collection: string; key: string; value: string; updated_at: number };
type KvRow = { key: string; value: string; updated_at: number };

/**
 * An in-memory stand-in for the host's SQL bridge that understands exactly the
 * statements the shell is meant to send; any other text is an error, so a
 * changed statement fails the tests.
 */
export function createFakeSqlite() {
  const cache = new Map<string, CacheRow>();
  const kv = new Map<string, KvRow>();
  const tables = new Set<string>();
  const opened: string[] = [];
  const statements: string[] = [];
  /** The size of every batch that went through, in order. */
  const batches: number[] = [];
  const cacheKey = (collection: unknown, key: unknown) => JSON.stringify([collection, key]);
  const done = (rowsAffected: number): SqlExecuteResult => ({ rowsAffected, lastInsertId: 0 });
  const requireTable = (name: string) => {
    if (!tables.has(name)) throw new Error(`no such table: ${name}`);
  };

  const db: SqlDatabase = {
    async execute(query, values = []) {
      statements.push(query);
      const [a, b, c, d] = values;
      switch (query) {
        case 'CREATE TABLE IF NOT EXISTS cache (collection TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (collection, key));':
          tables.add('cache');
          return done(0);
        case 'CREATE TABLE IF NOT EXISTS shell_kv (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER NOT NULL);':
          tables.add('shell_kv');
          return done(0);
        case 'INSERT OR REPLACE INTO cache (collection, key, value, updated_at) VALUES ($1, $2, $3, $4);':
          requireTable('cache');
          if (c === null || c === undefined) throw new Error('NOT NULL constraint failed: cache.value');
          cache.set(cacheKey(a, b), { collection: String(a), key: String(b), value: String(c), updated_at: Number(d) });
          return done(1);
        case 'DELETE FROM cache WHERE collection = $1 AND key = $2;':
          requireTable('cache');
          return done(cache.delete(cacheKey(a, b)) ? 1 : 0);
        case 'DELETE FROM cache WHERE collection = $1;': {
          requireTable('cache');
          let removed = 0;
          for (const [k, row] of cache) if (row.collection === a && cache.delete(k)) removed++;
          return done(removed);
        }
        case 'INSERT INTO shell_kv (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;':
          requireTable('shell_kv');
          kv.set(String(a), { key: String(a), value: String(b), updated_at: Number(c) });
          return done(1);
        default:
          throw new Error(`unexpected statement: ${query}`);
      }
    },
    async select<T extends SqlRow>(query: string, values: readonly unknown[] = []) {
      statements.push(query);
      const [a, b] = values;
      switch (query) {
        case 'SELECT value FROM cache WHERE collection = $1 AND key = $2;': {
          requireTable('cache');
          const row = cache.get(cacheKey(a, b));
          return (row ? [{ value: row.value }] : []) as unknown as T[];
        }
        case 'SELECT key, value FROM cache WHERE collection = $1 ORDER BY key ASC;': {
          requireTable('cache');
          const rows = [...cache.values()].filter((row) => row.collection === a);
          rows.sort((x, y) => (Buffer.from(x.key) < Buffer.from(y.key) ? -1 : 1));
          return rows.map(({ key, value }) => ({ key, value })) as unknown as T[];
        }
        case 'SELECT value FROM shell_kv WHERE key = $1;': {
          requireTable('shell_kv');
          const row = kv.get(String(a));
          return (row ? [{ value: row.value }] : []) as unknown as T[];
        }
        default:
          throw new Error(`unexpected query: ${query}`);
      }
    },
    // All or nothing, as the host's batch: a failure puts every table back.
    async batch(batch) {
      const saved = { cache: new Map(cache), kv: new Map(kv), tables: new Set(tables) };
      const results: SqlExecuteResult[] = [];
      for (const [index, { query, values }] of batch.entries()) {
        try {
          results.push(await db.execute(query, values));
        } catch (error) {
          for (const [live, copy] of [[cache, saved.cache], [kv, saved.kv]] as const) {
            live.clear();
            for (const [k, row] of copy) live.set(k, row as never);
          }
          tables.clear();
          for (const name of saved.tables) tables.add(name);
          throw new Error(`statement ${index} of the batch failed, nothing was written: ${(error as Error).message}`);
        }
      }
      batches.push(batch.length);
      return results;
    },
    async close() {
      return true;
    },
  };

  const open: OpenSqlDatabase = async (name) => {
    opened.push(name);
    return db;
  };
  return { open, db, cache, kv, opened, statements, batches };
}
