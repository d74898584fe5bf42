import type { MfeEntry } from '@mfe/mfe-loader';

function filled(value: unknown): value is string {
  return typeof value === 'string' && value.trim().length > 0;
}

/**
 * The entries the shell can use: records with a non-blank `id` and
 * `remoteUrl`; others are dropped with a warning. A `remoteUrl` starting with
 * "/" gets the service origin in front when one is known.
 */
export function normalizeRegistryEntries(list: readonly unknown[], serviceOrigin: string | undefined): MfeEntry[] {
  const entries: MfeEntry[] = [];
  list.forEach((candidate, index) => {
    if (typeof candidate !== 'object' || candidate === null || Array.isArray(candidate)) {
      console.warn(`[shell-desktop] registry: entrada ${index} ignorada (não é objeto)`);
      return;
    }
    const record = candidate as Record<string, unknown>;
    if (!filled(record.id) || !filled(record.remoteUrl)) {
      console.warn(`[shell-desktop] registry: entrada ${index} ignorada (sem id ou remoteUrl)`, record.id ?? '');
      return;
    }
    const entry = { ...record } as unknown as MfeEntry;
    if (typeof record.label !== 'string') entry.label = record.id;
    if (serviceOrigin !== undefined && record.remoteUrl.startsWith('/')) entry.remoteUrl = `${serviceOrigin}${record.remoteUrl}`;
    entries.push(entry);
  });
  return entries;
}
