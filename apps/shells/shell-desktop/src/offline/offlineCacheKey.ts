/**
 * Who a stored GET answer belongs to: the device (no operator token on the
 * request) or one operator. An answer is only ever served back to its owner,
 * so a cashier offline never reads what a manager's token fetched.
 */
export type OfflineCacheScope = 'device' | `operator:${string}`;

export const DEVICE_SCOPE: OfflineCacheScope = 'device';

export function operatorScope(operatorId: string): OfflineCacheScope {
  // Encoded so that the separator below can never appear inside an id.
  return `operator:${encodeURIComponent(operatorId)}`;
}

const SEPARATOR = '|';

/** "<scope>|<url>": the row key of one stored answer. */
export function offlineCacheKey(scope: OfflineCacheScope, url: string): string {
  return `${scope}${SEPARATOR}${url}`;
}

/** The URL of a row key; keys stored before scoping are the URL itself. */
export function urlOfOfflineCacheKey(key: string): string {
  const at = key.indexOf(SEPARATOR);
  if (at < 0) return key;
  const scope = key.slice(0, at);
  return scope === DEVICE_SCOPE || scope.startsWith('operator:') ? key.slice(at + 1) : key;
}
