import type { MfeEntry } from '@mfe/mfe-loader';

import { loadLibraryRemotes, reloadIfRemoteUrlsChanged } from '../../runtime/mfe/loadLibraryRemotes';
import { registerWebSlot } from '../../weblayout/layout/webSlots/slotRegistry';
import type { WebSlotRenderer } from '../../weblayout/layout/types';

/**
 * Loads the `library` remotes of the list, one after the other, before the
 * list is published, so that the slots they register exist when the layout
 * draws. A list that moves an already registered remote to another URL
 * reloads the page instead (the new deployment cannot replace the old one in
 * place); the promise then never settles, so nothing is published meanwhile.
 */
export async function initializeLibraryRemotes(entries: readonly MfeEntry[], isSuperseded: () => boolean = () => false): Promise<void> {
  if (reloadIfRemoteUrlsChanged(entries)) return new Promise<never>(() => {});
  await loadLibraryRemotes(entries, {
    // Slot renderers of a library are components taking the slot's properties.
    registerSlot: (component, variant, renderer) => registerWebSlot(component, variant, renderer as unknown as WebSlotRenderer),
    isSuperseded,
  });
}
