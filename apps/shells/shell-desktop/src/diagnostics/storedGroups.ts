import { LIST_CACHE_COLLECTION } from '@mfe/functional-runtime';

import { CACHE_TABLE_DDL } from '../cache/createSqliteCacheCapability';
import { OFFLINE_CACHE_COLLECTION } from '../offline/offlineAnswerStore';
import { urlOfOfflineCacheKey } from '../offline/offlineCacheKey';
import { lazyShellTable, type OpenSqlDatabase, openSqlDatabase } from '../platform/host/sql';
import type { StoredGroup } from './diagnosticsReport';

interface StoredRow {
  collection: string;
  key: string;
  bytes: number;
  updatedAt: number;
  [column: string]: unknown;
}

// Sizes and times only: the stored values themselves are never read here.
const SELECT_ROWS = 'SELECT collection, key, LENGTH(value) AS bytes, updated_at AS updatedAt FROM cache WHERE collection IN ($1, $2);';

/** The host of a stored GET's URL; the URL's path and query stay out of the report. */
function hostOf(url: string): string {
  try {
    return new URL(urlOfOfflineCacheKey(url)).host || 'outros';
  } catch {
    return 'outros';
  }
}

/** "customer:{}" → "customer": the functional domain of a stored list. */
const domainOf = (key: string) => key.split(':')[0] || 'outros';

export function groupRows(rows: readonly Pick<StoredRow, 'key' | 'bytes' | 'updatedAt'>[], nameOf: (key: string) => string): StoredGroup[] {
  const groups = new Map<string, StoredGroup>();
  for (const row of rows) {
    const name = nameOf(row.key);
    const group = groups.get(name) ?? { name, entries: 0, bytes: 0, newest: null };
    group.entries += 1;
    group.bytes += Number(row.bytes) || 0;
    group.newest = Math.max(group.newest ?? 0, Number(row.updatedAt) || 0) || null;
    groups.set(name, group);
  }
  return [...groups.values()].sort((a, b) => a.name.localeCompare(b.name));
}

/** The offline GET cache per host and the functional lists per domain, as stored in the shell's database. */
export async function readStoredGroups(open: OpenSqlDatabase = openSqlDatabase): Promise<{ httpCache: StoredGroup[]; functionalLists: StoredGroup[] }> {
  // The database is shared with the shell's other stores: it is left open.
  const db = await lazyShellTable(CACHE_TABLE_DDL, open)();
  const rows = await db.select<StoredRow>(SELECT_ROWS, [OFFLINE_CACHE_COLLECTION, LIST_CACHE_COLLECTION]);
  return {
    httpCache: groupRows(rows.filter((row) => row.collection === OFFLINE_CACHE_COLLECTION), hostOf),
    functionalLists: groupRows(rows.filter((row) => row.collection === LIST_CACHE_COLLECTION), domainOf),
  };
}
