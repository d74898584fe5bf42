export type TokenClaims = Record<string, unknown>;

function base64UrlToText(segment: string): string {
  const binary = atob(segment.replace(/-/g, '+').replace(/_/g, '/'));
  return new TextDecoder().decode(Uint8Array.from(binary, (char) => char.charCodeAt(0)));
}

/**
 * The claims of a JWT (its second dot-separated part), or null when they
 * cannot be read. The signature is not checked: the services verify tokens,
 * the terminal only reads them for attribution, display and expiry.
 */
export function decodeTokenClaims(token: string): TokenClaims | null {
  const segment = token.split('.')[1];
  if (!segment) return null;
  try {
    const claims: unknown = JSON.parse(base64UrlToText(segment));
    return typeof claims === 'object' && claims !== null && !Array.isArray(claims) ? (claims as TokenClaims) : null;
  } catch {
    return null;
  }
}

/** True when the token's numeric `exp` is not after `nowMs`; a token without one never expires here. */
export function isTokenExpired(token: string, nowMs: number): boolean {
  const exp = decodeTokenClaims(token)?.exp;
  return typeof exp === 'number' && exp * 1000 <= nowMs;
}

export function tokenSubject(token: string): string | null {
  const sub = decodeTokenClaims(token)?.sub;
  return typeof sub === 'string' ? sub : null;
}

/** The string elements of the `permissions` claim. */
export function tokenPermissions(token: string): string[] {
  const permissions = decodeTokenClaims(token)?.permissions;
  return Array.isArray(permissions) ? permissions.filter((item): item is string => typeof item === 'string') : [];
}
