import type { UserspaceIdentity } from '@mfe/interface';

import { safeLocalPath } from '@mfe/interface';
import { isRecord } from '../jsonValues';

export interface AuthRedirectRule {
  toPath: string;
  whenRoles?: string[];
  whenRolesOnly?: string[];
}

const strings = (value: unknown): string[] | undefined =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : undefined;

export function readAuthRedirectRules(value: unknown): AuthRedirectRule[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).flatMap((record) => {
    if (typeof record.toPath !== 'string' || record.toPath.length === 0) return [];
    const whenRoles = strings(record.whenRoles);
    const whenRolesOnly = strings(record.whenRolesOnly);
    return [{ toPath: record.toPath, ...(whenRoles ? { whenRoles } : {}), ...(whenRolesOnly ? { whenRolesOnly } : {}) }];
  });
}

function matches(rule: AuthRedirectRule, roles: readonly string[]): boolean {
  if (rule.whenRolesOnly && rule.whenRolesOnly.length > 0) {
    return roles.length > 0 && roles.every((role) => rule.whenRolesOnly!.includes(role));
  }
  if (rule.whenRoles && rule.whenRoles.length > 0) return roles.some((role) => rule.whenRoles!.includes(role));
  return false;
}

const ATTRIBUTE_REFERENCE = /\$\{attributes\.([^}]*)\}/g;

/**
 * The path the first matching rule sends the user to, or null. Attribute
 * values are percent-encoded into the path and the result must pass the
 * local-path check; a target equal to the current path is no redirect.
 */
export function authRedirectTarget(rules: readonly AuthRedirectRule[], user: UserspaceIdentity, currentPath: string): string | null {
  const roles = Array.isArray(user.roles) ? user.roles.filter((role): role is string => typeof role === 'string') : [];
  const rule = rules.find((candidate) => matches(candidate, roles));
  if (!rule) return null;
  const attributes = isRecord(user.attributes) ? user.attributes : undefined;
  const target = attributes
    ? rule.toPath.replace(ATTRIBUTE_REFERENCE, (_ref, name: string) => {
        const value = attributes[name];
        return value === undefined || value === null ? '' : encodeURIComponent(String(value));
      })
    : rule.toPath;
  const safe = safeLocalPath(target);
  if (safe === null) {
    if (target.length > 0) console.warn(`[shell-desktop] auth-redirect: destino recusado "${target}"`);
    return null;
  }
  return safe === currentPath ? null : safe;
}
