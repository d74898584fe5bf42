import type { ILocation } from '@mfe/interface';

/** Each search parameter once (the last value wins); only string route parameters. */
export function buildLocationRecord(
  pathname: string,
  search: string,
  hash: string,
  params: Readonly<Record<string, string | undefined>>,
): ILocation {
  const query: Record<string, string> = {};
  for (const [key, value] of new URLSearchParams(search)) query[key] = value;
  const stringParams: Record<string, string> = {};
  for (const [key, value] of Object.entries(params)) if (typeof value === 'string') stringParams[key] = value;
  return { pathname, query, params: stringParams, hash: hash || '' };
}
