import type { ICacheCapability } from '@mfe/interface';

import { CACHE_TABLE_DDL, createSqliteCacheCapability } from '../cache/createSqliteCacheCapability';
import { lazyShellTable, openSqlDatabase, type OpenSqlDatabase } from '../platform/host/sql';

export const OFFLINE_CACHE_COLLECTION = 'http-get-cache';

/**
 * The store's bounds. A week covers a long weekend without a connection while
 * keeping rows that old out of a shop's screens; 16 Mi characters hold every
 * list and document a till prefetches many times over, and one answer above
 * 2 Mi characters (a runaway list) is not worth a copy.
 */
export const OFFLINE_CACHE_LIMITS: Readonly<OfflineCacheLimits> = {
  maxAgeMs: 7 * 24 * 60 * 60 * 1000,
  maxTotalChars: 16 * 1024 * 1024,
  maxAnswerChars: 2 * 1024 * 1024,
  pruneIntervalMs: 60 * 1000,
};

export interface OfflineCacheLimits {
  maxAgeMs: number;
  maxTotalChars: number;
  maxAnswerChars: number;
  pruneIntervalMs: number;
}

/** The last successful answer of one GET, as stored. */
export interface OfflineCacheRecord {
  status: number;
  contentType: string | null;
  body: string;
  cachedAt: number;
  /** The answer's validators, sent back to revalidate the copy. */
  etag?: string | null;
  lastModified?: string | null;
}

export interface OfflineAnswerStore {
  read(key: string): Promise<OfflineCacheRecord | null>;
  write(key: string, record: OfflineCacheRecord): Promise<void>;
  /** Drops answers stored before `storedBefore`, then the oldest beyond `maxTotalChars`. */
  prune(storedBefore: number, maxTotalChars: number): Promise<void>;
}

const optionalText = (value: unknown) => value === undefined || value === null || typeof value === 'string';

export function isOfflineCacheRecord(value: unknown): value is OfflineCacheRecord {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return (
    typeof record.status === 'number' &&
    record.status >= 200 &&
    record.status <= 299 &&
    typeof record.body === 'string' &&
    typeof record.cachedAt === 'number' &&
    (record.contentType === null || typeof record.contentType === 'string') &&
    optionalText(record.etag) &&
    optionalText(record.lastModified)
  );
}

/** Reads and writes through a cache capability; pruning is the caller's to give. */
export function answerStoreOver(
  cache: ICacheCapability,
  prune: OfflineAnswerStore['prune'] = async () => undefined,
): OfflineAnswerStore {
  return {
    async read(key) {
      const stored = await cache.get<unknown>(OFFLINE_CACHE_COLLECTION, key);
      return isOfflineCacheRecord(stored) ? stored : null;
    },
    write: (key, record) => cache.set(OFFLINE_CACHE_COLLECTION, key, record),
    prune,
  };
}

const PRUNE_BY_AGE = 'DELETE FROM cache WHERE collection = $1 AND updated_at < $2;';
// Newest first, the running total of stored characters; rows past the bound go.
const PRUNE_BY_SIZE =
  'DELETE FROM cache WHERE collection = $1 AND key IN (SELECT key FROM (SELECT key, SUM(LENGTH(value)) OVER (ORDER BY updated_at DESC, key ASC) AS running FROM cache WHERE collection = $1) WHERE running > $2);';

/** The shell's store: rows of the shared cache table, pruned with two statements in one transaction. */
export function createSqliteOfflineAnswerStore(open: OpenSqlDatabase = openSqlDatabase): OfflineAnswerStore {
  const db = lazyShellTable(CACHE_TABLE_DDL, open);
  return answerStoreOver(createSqliteCacheCapability(open), async (storedBefore, maxTotalChars) => {
    await (
      await db()
    ).batch([
      { query: PRUNE_BY_AGE, values: [OFFLINE_CACHE_COLLECTION, storedBefore] },
      { query: PRUNE_BY_SIZE, values: [OFFLINE_CACHE_COLLECTION, maxTotalChars] },
    ]);
  });
}
