import { decodeTokenClaims } from './tokenClaims';

/** Who is signed in, as the badge and the userspace show it. */
export interface OperatorProfile {
  id: string;
  name?: string;
  email?: string;
  roles?: string[];
}

/**
 * One operator session as the terminal keeps it (in memory and, encrypted, in
 * the host's vault): enough to go on signed in after a restart and to refresh
 * the token without the login screen. Times are milliseconds since the epoch.
 */
export interface OperatorSessionRecord {
  accessToken: string;
  refreshToken?: string;
  /** When the access token stops being accepted; unknown for a token without `exp` or `expiresIn`. */
  expiresAt?: number;
  /** When the shell asks for a new token. */
  refreshAt?: number;
  /** When the refresh token itself stops working, when the service says. */
  refreshExpiresAt?: number;
  operator: OperatorProfile;
}

// What a module hands over is not trusted: every text kept has a bound.
const MAX_TOKEN_CHARS = 8192;
const MAX_TEXT_CHARS = 200;
const MAX_ROLES = 32;
/** Refreshing sooner than this after an issue is a storm, whatever lifetime the service gives. */
export const MIN_REFRESH_GAP_MS = 5_000;
const RECORD_VERSION = 1;

const text = (value: unknown, max = MAX_TEXT_CHARS): string | undefined =>
  typeof value === 'string' && value.trim() !== '' && value.length <= max ? value : undefined;
const time = (value: unknown): number | undefined => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : undefined);

/**
 * When to refresh a token issued at `issuedAt` that expires at `expiresAt`:
 * at 80 % of its life, so that a failed attempt still has time to be retried
 * before it expires, and never sooner than {@link MIN_REFRESH_GAP_MS}.
 */
export function refreshDueAt(issuedAt: number, expiresAt: number): number {
  const lifetime = Math.max(0, expiresAt - issuedAt);
  return issuedAt + Math.max(lifetime * 0.8, MIN_REFRESH_GAP_MS);
}

function profileOf(user: unknown, accessToken: string): OperatorProfile | null {
  const claims = decodeTokenClaims(accessToken) ?? {};
  const given = typeof user === 'object' && user !== null ? (user as Record<string, unknown>) : {};
  const attributes = typeof given.attributes === 'object' && given.attributes !== null ? (given.attributes as Record<string, unknown>) : {};
  const id = text(given.id) ?? text(claims.sub);
  if (id === undefined) return null;
  const name = text(given.name) ?? text(attributes.name) ?? text(claims.name);
  const email = text(given.email) ?? text(claims.email);
  const rolesSource = Array.isArray(given.roles) ? given.roles : Array.isArray(claims.roles) ? claims.roles : undefined;
  const roles = rolesSource?.filter((role): role is string => text(role) !== undefined).slice(0, MAX_ROLES);
  return { id, ...(name ? { name } : {}), ...(email ? { email } : {}), ...(roles ? { roles } : {}) };
}

function expiryOf(accessToken: string, expiresInSec: unknown, now: number): number | undefined {
  const exp = time(decodeTokenClaims(accessToken)?.exp);
  if (exp !== undefined) return exp * 1000;
  const seconds = time(expiresInSec);
  return seconds === undefined ? undefined : now + seconds * 1000;
}

/**
 * The record of an authentication session as the login module publishes it
 * (`accessToken`, `refreshToken`, `expiresIn`, `refreshExpiresIn`, `user`),
 * or null when it carries no usable access token. An operator without an id
 * in the session or the token is kept with the id "operador".
 */
export function recordFromAuthSession(session: unknown, now: number): OperatorSessionRecord | null {
  if (typeof session !== 'object' || session === null) return null;
  const given = session as Record<string, unknown>;
  const accessToken = text(given.accessToken, MAX_TOKEN_CHARS);
  if (accessToken === undefined) return null;
  const refreshToken = text(given.refreshToken, MAX_TOKEN_CHARS);
  const expiresAt = expiryOf(accessToken, given.expiresIn, now);
  const refreshSeconds = time(given.refreshExpiresIn);
  return {
    accessToken,
    ...(refreshToken ? { refreshToken } : {}),
    ...(expiresAt !== undefined ? { expiresAt } : {}),
    ...(refreshToken && expiresAt !== undefined ? { refreshAt: refreshDueAt(now, expiresAt) } : {}),
    ...(refreshToken && refreshSeconds !== undefined ? { refreshExpiresAt: now + refreshSeconds * 1000 } : {}),
    operator: profileOf(given.user, accessToken) ?? { id: 'operador' },
  };
}

/** The text the vault keeps. */
export function encodeRecord(record: OperatorSessionRecord): string {
  return JSON.stringify({ v: RECORD_VERSION, ...record });
}

/**
 * The record of a stored text, or null when it is unreadable. A bare token
 * (what earlier versions stored) still restores its operator, without a refresh.
 */
export function decodeRecord(stored: string | null): OperatorSessionRecord | null {
  if (stored === null || stored === '') return null;
  if (!stored.startsWith('{')) {
    const accessToken = text(stored, MAX_TOKEN_CHARS);
    if (accessToken === undefined) return null;
    const expiresAt = expiryOf(accessToken, undefined, 0);
    return { accessToken, ...(expiresAt !== undefined ? { expiresAt } : {}), operator: profileOf(undefined, accessToken) ?? { id: 'operador' } };
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return null;
  }
  if (typeof parsed !== 'object' || parsed === null || (parsed as { v?: unknown }).v !== RECORD_VERSION) return null;
  const given = parsed as Record<string, unknown>;
  const accessToken = text(given.accessToken, MAX_TOKEN_CHARS);
  const operator = profileOf(given.operator, accessToken ?? '');
  if (accessToken === undefined || operator === null) return null;
  const refreshToken = text(given.refreshToken, MAX_TOKEN_CHARS);
  const expiresAt = time(given.expiresAt);
  const refreshAt = time(given.refreshAt);
  const refreshExpiresAt = time(given.refreshExpiresAt);
  return {
    accessToken,
    ...(refreshToken ? { refreshToken } : {}),
    ...(expiresAt !== undefined ? { expiresAt } : {}),
    ...(refreshToken && refreshAt !== undefined ? { refreshAt } : {}),
    ...(refreshToken && refreshExpiresAt !== undefined ? { refreshExpiresAt } : {}),
    operator,
  };
}

export const isAccessExpired = (record: OperatorSessionRecord, now: number): boolean => record.expiresAt !== undefined && record.expiresAt <= now;
export const canRefresh = (record: OperatorSessionRecord, now: number): boolean =>
  record.refreshToken !== undefined && (record.refreshExpiresAt === undefined || record.refreshExpiresAt > now);
