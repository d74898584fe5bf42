import { tokenSubject } from '../runtime/auth/tokenClaims';
import { DEVICE_SCOPE, operatorScope, type OfflineCacheScope } from './offlineCacheKey';

const BEARER = /^Bearer\s+(\S+)\s*$/i;

/**
 * The owner of a request's answer, from its credentials: none or the
 * device's token → the device; another token → the operator it names. A
 * token naming nobody, or another scheme, leaves the answer unowned: null.
 */
export function sessionCacheScope(deviceToken: () => string | null): (headers: Headers) => OfflineCacheScope | null {
  return (headers) => {
    const authorization = headers.get('authorization');
    if (authorization === null) return DEVICE_SCOPE;
    const token = BEARER.exec(authorization)?.[1];
    if (token === undefined) return null;
    if (token === deviceToken()) return DEVICE_SCOPE;
    const subject = tokenSubject(token);
    return subject === null || subject === '' ? null : operatorScope(subject);
  };
}
