import type { DesignTokens } from '@mfe/interface';

import { isRecord } from './jsonValues';

const THEME_PREFIX = '$theme.';

function valueAtPath(root: unknown, path: string): unknown {
  let current: unknown = root;
  for (const step of path.split('.')) {
    if (!isRecord(current) || !Object.hasOwn(current, step)) return undefined;
    current = current[step];
  }
  return current;
}

/**
 * Replaces every whole string "$theme.<path>" by the token at that path;
 * a path that leads nowhere leaves the string as it was. Records and arrays
 * are resolved member by member.
 */
export function resolveThemeReferences<T>(value: T, tokens: DesignTokens | null | undefined): T {
  if (typeof value === 'string') {
    if (!value.startsWith(THEME_PREFIX)) return value;
    const found = valueAtPath(tokens, value.slice(THEME_PREFIX.length));
    return (found === undefined || found === null ? value : found) as T;
  }
  if (Array.isArray(value)) return value.map((item) => resolveThemeReferences(item, tokens)) as T;
  if (isRecord(value)) {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, resolveThemeReferences(item, tokens)])) as T;
  }
  return value;
}
