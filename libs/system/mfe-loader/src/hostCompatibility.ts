/** What this host offers a remote module: its version and the host command groups the page can call. */
export interface HostApi {
  version: string;
  commandGroups: readonly string[];
}

/**
 * What a module's manifest may state about the host it runs on, under `host`:
 * `{ "minVersion": "1.4.0", "commandGroups": ["printer", "sql"] }`.
 */
export interface HostRequirement {
  minVersion?: string;
  commandGroups?: string[];
}

/** The numeric parts of a version ("1.4.0-2" → [1, 4, 0, 2]); null when it has none. */
function versionParts(version: string): number[] | null {
  const parts = version.match(/\d+/g);
  return parts ? parts.map(Number) : null;
}

/** Negative, zero or positive as `a` is older than, the same as or newer than `b`. */
export function compareVersions(a: string, b: string): number {
  const left = versionParts(a) ?? [];
  const right = versionParts(b) ?? [];
  for (let i = 0; i < Math.max(left.length, right.length); i += 1) {
    const difference = (left[i] ?? 0) - (right[i] ?? 0);
    if (difference !== 0) return difference;
  }
  return 0;
}

const isStringList = (value: unknown): value is string[] => Array.isArray(value) && value.every((item) => typeof item === 'string');

/**
 * Why the module whose manifest is `manifest` cannot run on `host`, naming the
 * module and the versions; null when it fits. A requirement the shell cannot
 * read is a refusal too: the module would fail inside instead.
 */
export function hostIncompatibility(manifest: { id: string; name: string; version: string; host?: unknown }, host: HostApi): string | null {
  const module = `O módulo "${manifest.name}" (${manifest.id} ${manifest.version})`;
  if (manifest.host === undefined) return null;
  const requirement = manifest.host;
  if (typeof requirement !== 'object' || requirement === null || Array.isArray(requirement)) {
    return `${module} declara requisitos de host ilegíveis`;
  }
  const { minVersion, commandGroups } = requirement as Record<string, unknown>;
  if (minVersion !== undefined) {
    if (typeof minVersion !== 'string' || versionParts(minVersion) === null) return `${module} declara uma versão mínima de host ilegível`;
    if (compareVersions(host.version, minVersion) < 0) {
      return `${module} precisa do Brenko PDV ${minVersion} ou mais novo; este terminal tem a versão ${host.version}`;
    }
  }
  if (commandGroups !== undefined) {
    if (!isStringList(commandGroups)) return `${module} declara grupos de comandos ilegíveis`;
    const missing = commandGroups.filter((group) => !host.commandGroups.includes(group));
    if (missing.length > 0) {
      return `${module} usa recursos que o Brenko PDV ${host.version} não oferece: ${missing.join(', ')}`;
    }
  }
  return null;
}
