import type { LayoutAccessPolicy, SublayoutDefinition } from '../documents/layout';
import { isRecord } from './fetchDocument';

function isNonBlankText(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

/**
 * Canonical form of an access path: trimmed, with a leading "/" and without
 * one trailing "/" (except for the root itself).
 */
export function normalizeAccessPath(path: string): string {
  const trimmed = path.trim();
  if (trimmed === '' || trimmed === '/') return '/';
  const rooted = trimmed.startsWith('/') ? trimmed : `/${trimmed}`;
  return rooted.endsWith('/') ? rooted.slice(0, -1) : rooted;
}

function fail(message: string): never {
  throw new Error(message);
}

function validateAccess(raw: unknown, label: string): LayoutAccessPolicy {
  if (!isRecord(raw)) fail(`Layout invalido: "access" deve ser objeto em "${label}".`);
  const { mode, loginPath, postLoginPath, publicPaths } = raw;
  if (mode !== 'public' && mode !== 'authenticated') {
    fail(`Layout invalido: access.mode deve ser "public" ou "authenticated" em "${label}".`);
  }
  const access: LayoutAccessPolicy = { mode };
  if (loginPath !== undefined) {
    if (!isNonBlankText(loginPath)) fail(`Layout invalido: access.loginPath invalido em "${label}".`);
    access.loginPath = normalizeAccessPath(loginPath);
  }
  if (postLoginPath !== undefined) {
    if (!isNonBlankText(postLoginPath)) fail(`Layout invalido: access.postLoginPath invalido em "${label}".`);
    access.postLoginPath = normalizeAccessPath(postLoginPath);
  }
  if (publicPaths !== undefined) {
    if (!Array.isArray(publicPaths)) fail(`Layout invalido: access.publicPaths deve ser array em "${label}".`);
    access.publicPaths = publicPaths.map((path: unknown, index) => {
      if (!isNonBlankText(path)) fail(`Layout invalido: access.publicPaths[${index}] invalido em "${label}".`);
      return normalizeAccessPath(path);
    });
  }
  return access;
}

function validateFeatureInputs(raw: unknown, label: string): void {
  if (!isRecord(raw)) fail(`Layout invalido: "featureInputs" deve ser objeto em "${label}".`);
  for (const [key, value] of Object.entries(raw)) {
    if (key.trim() === '') fail(`Layout invalido: featureInputs deve usar chaves nao vazias em "${label}".`);
    if (!isRecord(value)) fail(`Layout invalido: featureInputs.${key} deve ser objeto em "${label}".`);
  }
}

/**
 * Checks a sublayout definition received from the configuration service and
 * returns it with `access` in its normalised form. `label` is
 * "<theme>/<sublayout>", used in every message. The input is not modified.
 */
export function validateSublayoutDefinition(raw: unknown, label: string): SublayoutDefinition {
  if (!isRecord(raw)) fail(`Layout invalido (nao e objeto) para "${label}".`);

  if (!Array.isArray(raw.mfeIds) || raw.mfeIds.length === 0) {
    fail(`Layout invalido: esperado "mfeIds" (array nao vazio) para "${label}".`);
  }

  const shells = raw.shells;
  if (!isRecord(shells)) fail(`Layout invalido: esperado objeto "shells" para "${label}".`);
  const shellNames = Object.keys(shells);
  if (shellNames.length === 0) fail(`Layout invalido: "shells" vazio para "${label}".`);
  for (const name of shellNames) {
    const branch = shells[name];
    if (!isRecord(branch) || !isRecord(branch.portrait) || !isRecord(branch.landscape)) {
      fail(`Layout invalido: shells["${name}"] sem portrait/landscape para "${label}".`);
    }
  }

  const result: Record<string, unknown> = { ...raw };
  if (raw.access !== undefined) result.access = validateAccess(raw.access, label);

  if (raw.featureInputs !== undefined) validateFeatureInputs(raw.featureInputs, label);

  if (raw.tenant !== undefined && typeof raw.tenant !== 'string') {
    fail(`Layout invalido: "tenant" deve ser string em "${label}".`);
  }

  if (raw.hostnames !== undefined && (!Array.isArray(raw.hostnames) || !raw.hostnames.every(isNonBlankText))) {
    fail(`Layout invalido: "hostnames" deve ser array de strings não-vazias em "${label}".`);
  }

  return result as unknown as SublayoutDefinition;
}
