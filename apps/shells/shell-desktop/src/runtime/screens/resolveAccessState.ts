import { DEFAULT_LOGIN_PATH, DEFAULT_POST_LOGIN_PATH, type LayoutAccessPolicy } from '@mfe/interface';

import { safeLocalPath } from '@mfe/interface';

export type AccessState = { kind: 'restoring' } | { kind: 'allow' } | { kind: 'redirect'; to: string };

export interface AccessInput {
  access: LayoutAccessPolicy | undefined;
  authenticated: boolean;
  /** The stored operator session has been examined. */
  ready: boolean;
  pathname: string;
  /** "?…" or "". */
  search: string;
}

/** Empty → "/", a leading "/" added, the query dropped, a trailing "/" removed. */
export function normalizeAccessPath(path: string): string {
  const cut = path.indexOf('?');
  let result = cut === -1 ? path : path.slice(0, cut);
  if (result === '') return '/';
  if (!result.startsWith('/')) result = `/${result}`;
  return result.length > 1 && result.endsWith('/') ? result.slice(0, -1) : result;
}

/** Where an operator goes after logging in: the policy's path when it is safe and not the login path itself. */
export function postLoginTarget(access: LayoutAccessPolicy | undefined, loginPath: string): string {
  const configured = safeLocalPath(access?.postLoginPath);
  return configured !== null && normalizeAccessPath(configured) !== loginPath ? configured : DEFAULT_POST_LOGIN_PATH;
}

/** What the access gate does for the current route. */
export function resolveAccessState({ access, authenticated, ready, pathname, search }: AccessInput): AccessState {
  if (access?.mode === 'authenticated' && !ready) return { kind: 'restoring' };
  const loginPath = normalizeAccessPath(access?.loginPath ?? DEFAULT_LOGIN_PATH);
  const current = normalizeAccessPath(pathname);

  if (authenticated && current === loginPath) {
    const returnTo = safeLocalPath(new URLSearchParams(search).get('return_to'));
    const usable = returnTo !== null && normalizeAccessPath(returnTo) !== loginPath;
    return { kind: 'redirect', to: usable ? returnTo : postLoginTarget(access, loginPath) };
  }

  if (access?.mode !== 'authenticated') return { kind: 'allow' };
  const listed = Array.isArray(access.publicPaths) && access.publicPaths.length > 0 ? access.publicPaths : [loginPath];
  const publicPaths = new Set([...listed.map(normalizeAccessPath), loginPath]);
  if (authenticated || publicPaths.has(current)) return { kind: 'allow' };

  const here = `${pathname}${search}`;
  const withReturn = here.startsWith('/') && current !== loginPath;
  return { kind: 'redirect', to: withReturn ? `${loginPath}?return_to=${encodeURIComponent(here)}` : loginPath };
}
