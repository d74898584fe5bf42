import type { OutboxEntryState, OutboxMethod } from '@mfe/interface';

import type { OutboxRow, OutboxStore, SetAsideRecord, StateCount } from './outboxStore';

/** The part of the host's SQL bridge the outbox uses; parameters are $1, $2, … */
export interface OutboxSqlDatabase {
  execute(query: string, values?: readonly unknown[]): Promise<{ rowsAffected: number; lastInsertId: number }>;
  select<T extends Record<string, unknown> = Record<string, unknown>>(query: string, values?: readonly unknown[]): Promise<T[]>;
}

/** Opens the outbox's own database file, and sets it aside (renamed, kept) when asked. */
export interface OutboxSqlHost {
  open(): Promise<OutboxSqlDatabase>;
  /** Closes the database and renames its file; resolves with the new file name. */
  setAside(tag: SetAsideRecord['reason']): Promise<string>;
}

/** The outbox's tables, created on open. */
export const OUTBOX_SCHEMA: readonly string[] = [
  `CREATE TABLE IF NOT EXISTS outbox_operations (
     id INTEGER PRIMARY KEY AUTOINCREMENT,
     stream TEXT NOT NULL,
     method TEXT NOT NULL,
     service TEXT NOT NULL,
     path TEXT NOT NULL,
     body TEXT NOT NULL,
     idempotency_key TEXT NOT NULL UNIQUE,
     created_at INTEGER NOT NULL,
     state TEXT NOT NULL DEFAULT 'pending' CHECK (state IN ('pending', 'parked', 'delivered')),
     attempts INTEGER NOT NULL DEFAULT 0,
     next_attempt_at INTEGER NOT NULL DEFAULT 0,
     last_status INTEGER,
     last_error TEXT,
     answer TEXT,
     delivered_at INTEGER
   );`,
  'CREATE INDEX IF NOT EXISTS outbox_operations_by_stream ON outbox_operations (stream, state, id);',
  `CREATE TABLE IF NOT EXISTS outbox_set_aside (
     file TEXT NOT NULL,
     reason TEXT NOT NULL,
     operations INTEGER NOT NULL,
     at INTEGER NOT NULL
   );`,
];

/** What `insert` runs, one statement each: the row (a transaction of its own), then its id by key. */
export const OUTBOX_ENQUEUE_STATEMENTS = {
  insert: `INSERT INTO outbox_operations (stream, method, service, path, body, idempotency_key, created_at, next_attempt_at)
         VALUES ($1, $2, $3, $4, $5, $6, $7, $7) ON CONFLICT (idempotency_key) DO NOTHING;`,
  findByKey: 'SELECT id FROM outbox_operations WHERE idempotency_key = $1;',
} as const;

const COLUMNS = `id, stream, method, service, path, body, idempotency_key AS idempotencyKey, created_at AS createdAt, state,
  attempts, next_attempt_at AS nextAttemptAt, last_status AS lastStatus, last_error AS lastError, answer,
  delivered_at AS deliveredAt`;

type StoredRow = Omit<OutboxRow, 'reference'>;

const CORRUPTION = /malformed|not a database|corrupt|file is encrypted/i;

export interface SqlOutboxStoreOptions {
  host: OutboxSqlHost;
  /** Prefix of the local references, for example "C01". */
  terminal: string;
  now?: () => number;
  /** Told about every file set aside. */
  onSetAside?: (record: SetAsideRecord) => void;
}

/**
 * The outbox in its own SQLite file. `synchronous=FULL` in WAL mode: a
 * committed insert survives a power cut, so `insert` resolving means the
 * operation is on disk. A database that fails its check is set aside and a
 * new one started, so the till keeps selling.
 */
export async function openSqlOutboxStore({ host, terminal, now = Date.now, onSetAside }: SqlOutboxStoreOptions): Promise<OutboxStore> {
  const reference = (id: number) => `${terminal}-${String(id).padStart(6, '0')}`;
  const withReference = (row: StoredRow): OutboxRow => ({ ...row, method: row.method as OutboxMethod, reference: reference(row.id) });

  async function prepare(): Promise<OutboxSqlDatabase> {
    const db = await host.open();
    await db.execute('PRAGMA synchronous=FULL;');
    const [check] = await db.select<{ quick_check: string }>('PRAGMA quick_check;');
    if (check?.quick_check !== 'ok') throw new Error(`database disk image is malformed: ${check?.quick_check ?? 'no answer'}`);
    for (const statement of OUTBOX_SCHEMA) await db.execute(statement);
    return db;
  }

  let db: OutboxSqlDatabase;
  try {
    db = await prepare();
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    if (!CORRUPTION.test(message)) throw error;
    const file = await host.setAside('corrupt');
    db = await prepare();
    const record: SetAsideRecord = { file, reason: 'corrupt', operations: -1, at: now() };
    await db.execute('INSERT INTO outbox_set_aside (file, reason, operations, at) VALUES ($1, $2, $3, $4);', [file, record.reason, record.operations, record.at]);
    onSetAside?.(record);
  }

  const one = async (query: string, values: unknown[]) => {
    const [row] = await db.select<StoredRow>(query, values);
    return row ? withReference(row) : null;
  };

  const byReference = (ref: string) => {
    const match = /-(\d+)$/.exec(ref);
    if (!match || !ref.startsWith(`${terminal}-`)) return Promise.resolve(null);
    return one(`SELECT ${COLUMNS} FROM outbox_operations WHERE id = $1;`, [Number(match[1])]);
  };

  return {
    async insert(row) {
      await db.execute(OUTBOX_ENQUEUE_STATEMENTS.insert, [row.stream, row.method, row.service, row.path, row.body, row.idempotencyKey, row.createdAt]);
      const [stored] = await db.select<{ id: number }>(OUTBOX_ENQUEUE_STATEMENTS.findByKey, [row.idempotencyKey]);
      if (!stored) throw new Error('a operação não foi gravada');
      return { id: stored.id, reference: reference(stored.id) };
    },
    head: (stream) =>
      one(`SELECT ${COLUMNS} FROM outbox_operations WHERE stream = $1 AND state = 'pending' ORDER BY id LIMIT 1;`, [stream]),
    async pendingStreams() {
      const rows = await db.select<{ stream: string }>("SELECT DISTINCT stream FROM outbox_operations WHERE state = 'pending';");
      return rows.map((row) => row.stream);
    },
    byReference,
    async delivered(id, answer, at) {
      await db.execute(
        "UPDATE outbox_operations SET state = 'delivered', answer = $2, delivered_at = $3, last_error = NULL, attempts = attempts + 1 WHERE id = $1;",
        [id, answer, at],
      );
    },
    async park(id, attempts, status, error) {
      await db.execute("UPDATE outbox_operations SET state = 'parked', attempts = $2, last_status = $3, last_error = $4 WHERE id = $1;", [
        id,
        attempts,
        status,
        error,
      ]);
    },
    async reschedule(id, attempts, nextAttemptAt, status, error) {
      await db.execute(
        'UPDATE outbox_operations SET attempts = $2, next_attempt_at = $3, last_status = $4, last_error = $5 WHERE id = $1;',
        [id, attempts, nextAttemptAt, status, error],
      );
    },
    async unpark(at, ref) {
      if (ref === undefined) {
        await db.execute("UPDATE outbox_operations SET state = 'pending', next_attempt_at = $1 WHERE state = 'parked';", [at]);
        return;
      }
      const row = await byReference(ref);
      if (!row || row.state === 'delivered') return;
      await db.execute("UPDATE outbox_operations SET state = 'pending', next_attempt_at = $2 WHERE id = $1;", [row.id, at]);
    },
    async counts() {
      const rows = await db.select<{ stream: string; state: OutboxEntryState; count: number }>(
        "SELECT stream, state, COUNT(*) AS count FROM outbox_operations WHERE state != 'delivered' GROUP BY stream, state;",
      );
      return rows.map((row): StateCount => ({ stream: row.stream, state: row.state, count: Number(row.count) }));
    },
    async undelivered() {
      const rows = await db.select<StoredRow>(`SELECT ${COLUMNS} FROM outbox_operations WHERE state != 'delivered' ORDER BY id;`);
      return rows.map(withReference);
    },
    async pruneDelivered(before, keep) {
      await db.execute(
        `DELETE FROM outbox_operations WHERE state = 'delivered' AND (delivered_at < $1 OR id NOT IN
           (SELECT id FROM outbox_operations WHERE state = 'delivered' ORDER BY id DESC LIMIT $2));`,
        [before, keep],
      );
    },
    async setAsideRecords() {
      const rows = await db.select<{ file: string; reason: SetAsideRecord['reason']; operations: number; at: number }>(
        'SELECT file, reason, operations, at FROM outbox_set_aside ORDER BY at;',
      );
      return rows.map((row) => ({ ...row, operations: Number(row.operations) }));
    },
  };
}

/**
 * Renames the outbox database with what it still holds and starts an empty
 * one that remembers the set-aside file; resolves with the record.
 */
export async function setAsideUndelivered(host: OutboxSqlHost, operations: number, now: () => number = Date.now): Promise<SetAsideRecord> {
  const file = await host.setAside('undelivered');
  const db = await host.open();
  await db.execute('PRAGMA synchronous=FULL;');
  for (const statement of OUTBOX_SCHEMA) await db.execute(statement);
  const record: SetAsideRecord = { file, reason: 'undelivered', operations, at: now() };
  await db.execute('INSERT INTO outbox_set_aside (file, reason, operations, at) VALUES ($1, $2, $3, $4);', [file, record.reason, operations, record.at]);
  return record;
}
