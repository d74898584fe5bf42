import type { IUserspace, UserspaceIdentity } from '@mfe/interface';

import { decodeTokenClaims } from '../../runtime/auth/tokenClaims';

const text = (value: unknown): string | undefined => (typeof value === 'string' && value.trim() ? value : undefined);

/**
 * The signed-in operator as the userspace sees it, read from the claims of the
 * operator's token (for display only: the services verify the token). No
 * operator, no user: the till is anonymous until someone logs in.
 */
export function operatorIdentity(token: string | null): UserspaceIdentity | null {
  const claims = token === null ? null : decodeTokenClaims(token);
  const id = text(claims?.sub);
  if (!claims || id === undefined) return null;
  const roles = Array.isArray(claims.roles) ? claims.roles.filter((role): role is string => typeof role === 'string') : undefined;
  return { id, name: text(claims.name), email: text(claims.email), ...(roles ? { roles } : {}) };
}

export function operatorUserspace(readToken: () => string | null): IUserspace {
  return { currentUser: () => operatorIdentity(readToken()) };
}
