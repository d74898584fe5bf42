import { invoke, type SqlExecuteResult, type SqlRow, type SqlStatement } from '@mfe/desktop';

export type { SqlExecuteResult, SqlRow, SqlStatement };

/** One database of the host's SQL bridge; parameters are written $1, $2, … */
export interface SqlDatabase {
  execute(query: string, values?: readonly unknown[]): Promise<SqlExecuteResult>;
  select<T extends SqlRow = SqlRow>(query: string, values?: readonly unknown[]): Promise<T[]>;
  /**
   * Runs the statements in one transaction, all or nothing, in one call to the
   * host; resolves with one result per statement. A failure rejects with the
   * host's message, which names the failing statement by its index (from 0).
   */
  batch(statements: readonly SqlStatement[]): Promise<SqlExecuteResult[]>;
  close(): Promise<boolean>;
}

export type OpenSqlDatabase = (db: string) => Promise<SqlDatabase>;

/** Opens a database by its "sqlite:" connection string; rejects with SQLite's message. */
export const openSqlDatabase: OpenSqlDatabase = async (db) => {
  const handle = await invoke('sql.load', { db });
  return {
    execute: (query, values = []) => invoke('sql.execute', { db: handle, query, values: [...values] }),
    select: <T extends SqlRow>(query: string, values: readonly unknown[] = []) =>
      invoke('sql.select', { db: handle, query, values: [...values] }) as Promise<T[]>,
    batch: async (statements) =>
      statements.length === 0
        ? []
        : invoke('sql.batch', {
            db: handle,
            statements: statements.map(({ query, values = [] }) => ({ query, values: [...values] })),
          }),
    close: () => invoke('sql.close', { db: handle }),
  };
};

/** The web layer's one database file, shared by the shell storage and the cache capability. */
export const SHELL_DATABASE = 'sqlite:tavrion-cache.db';

/**
 * A handle on the shell's database, opened on first use with `createTable`
 * run first. The outcome, a failure included, is kept for every later call.
 */
export function lazyShellTable(createTable: string, open: OpenSqlDatabase = openSqlDatabase): () => Promise<SqlDatabase> {
  let database: Promise<SqlDatabase> | undefined;
  return () =>
    (database ??= open(SHELL_DATABASE).then(async (handle) => {
      await handle.execute(createTable);
      return handle;
    }));
}
