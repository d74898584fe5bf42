import type { LocalCapabilityFactories } from '@mfe/shell-runtime';

import { CACHE_SQLITE_CAPABILITY_ID, createSqliteCacheCapability } from '../../cache/createSqliteCacheCapability';

/** Capabilities only this shell can provide, by implementation id. A new shell-local backend is one more entry. */
export const DESKTOP_LOCAL_CAPABILITY_FACTORIES: LocalCapabilityFactories = Object.freeze({
  [CACHE_SQLITE_CAPABILITY_ID]: () => createSqliteCacheCapability(),
});
