import type { FeatureRegistrationContext } from '@mfe/interface';
import { findRemoteUrlChanges, type LoadedRemote, type MfeEntry } from '@mfe/mfe-loader';

import { toMfeProxyUrl } from '../../platform/host/mfeProxyUrl';
import { loadRemoteEntryClient } from './loadRemoteEntryClient';

/** A hanging library may hold the loading screen this long, no longer. */
export const LIBRARY_LOAD_TIMEOUT_MS = 20_000;

export function libraryTimeoutMessage(entry: MfeEntry, timeoutMs: number): string {
  return `library "${entry.id}" nao respondeu em ${Math.round(timeoutMs / 1000)} s; seguindo sem ela`;
}

export interface LibraryRemotesOptions {
  /** Where a library's slot renderers go (the layout's slot registry). */
  registerSlot: FeatureRegistrationContext['slots']['register'];
  load?: (entry: MfeEntry) => Promise<LoadedRemote>;
  timeoutMs?: number;
  /** True once the registry step that started this was superseded: nothing more is registered. */
  isSuperseded?: () => boolean;
}

function withinTime<T>(work: Promise<T>, timeoutMs: number, message: string): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(message)), timeoutMs);
  });
  return Promise.race([work, timeout]).finally(() => clearTimeout(timer));
}

/**
 * Loads the `library` remotes of a registry list one after the other and lets
 * each register its slot renderers, before the list is published. A library
 * that fails or does not answer in time is skipped with a warning.
 */
export async function loadLibraryRemotes(entries: readonly MfeEntry[], options: LibraryRemotesOptions): Promise<void> {
  const { registerSlot, load = loadRemoteEntryClient, timeoutMs = LIBRARY_LOAD_TIMEOUT_MS, isSuperseded = () => false } = options;
  const context: FeatureRegistrationContext = { slots: { register: registerSlot } };
  for (const entry of entries) {
    if (entry.kind !== 'library' || !entry.remoteName || !entry.remoteUrl) continue;
    if (isSuperseded()) return;
    // A library that answers after its time is up registers nothing.
    let givenUp = false;
    try {
      await withinTime(
        (async () => {
          const { module } = await load(entry);
          if (typeof module.register !== 'function' || givenUp || isSuperseded()) return;
          await module.register(context);
          console.log(`[shell-desktop] library '${entry.id}' carregada + slots registrados`);
        })(),
        timeoutMs,
        libraryTimeoutMessage(entry, timeoutMs),
      );
    } catch (error) {
      givenUp = true;
      console.warn(`[shell-desktop] library remote "${entry.remoteName}" não inicializado:`, error);
    }
  }
}

/**
 * A registry list that moves an already registered remote to a new URL (a
 * new deployment after a forced reload) cannot take effect in this page: the
 * runtime keeps the code it loaded under that name. The page is reloaded so
 * that the new list registers the new URL from scratch. Returns true when a
 * reload was asked for.
 */
export function reloadIfRemoteUrlsChanged(entries: readonly MfeEntry[], reload: () => void = () => window.location.reload()): boolean {
  const changes = findRemoteUrlChanges(entries, toMfeProxyUrl);
  if (changes.length === 0) return false;
  for (const change of changes) {
    console.warn(`[shell-desktop] remote "${change.remoteName}" mudou de URL (${change.registeredUrl} -> ${change.newUrl}); recarregando a pagina`);
  }
  reload();
  return true;
}
