// Entry script URL → integrity value pinned by the registry, read by the
// script-creation hook when the runtime adds the entry's script element.
const pinned = new Map<string, string>();

export function pinEntryIntegrity(entryUrl: string, integrity: unknown): void {
  if (typeof integrity === 'string' && integrity.trim() !== '') pinned.set(entryUrl, integrity.trim());
}

export function entryIntegrityFor(entryUrl: string): string | undefined {
  return pinned.get(entryUrl);
}
