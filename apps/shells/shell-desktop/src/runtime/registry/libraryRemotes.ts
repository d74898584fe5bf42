import type { MfeEntry } from './mfeEntry';

/**
 * Loads the `library` remotes of the list, one after the other, before the
 * list is published, so that the slots they register exist when the layout
 * draws. The remote loader is not part of this shell yet: library entries
 * stay in the list and nothing is loaded.
 */
export async function initializeLibraryRemotes(entries: readonly MfeEntry[]): Promise<void> {
  void entries;
}
