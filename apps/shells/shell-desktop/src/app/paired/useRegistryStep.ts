import { SERVICE_IDS } from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';
import { shellErrorMessage, useShellErrors } from '@mfe/shell-messages';
import { useEffect, useState } from 'react';

import { initializeLibraryRemotes } from './libraryRemotes';
import { loadMfeRegistry } from '../../runtime/registry/loadMfeRegistry';
import type { MfeEntry } from '@mfe/mfe-loader';
import { normalizeRegistryEntries } from '../../runtime/registry/processRegistryList';
import { PAIRED_FATAL_KEYS, PAIRED_MESSAGES as M } from './pairedMessages';

export type RegistryState =
  | { status: 'pending' }
  | { status: 'loaded'; entries: MfeEntry[] }
  | { status: 'failed' }
  /** The identity names no registry service: nothing to load, ever. */
  | { status: 'unconfigured' };

export interface RegistryStepDeps {
  load?: typeof loadMfeRegistry;
  initializeLibraries?: typeof initializeLibraryRemotes;
}

/** Loads and publishes the registry list once the boot is ready, and again on every generation. */
export function useRegistryStep(
  identity: PairedIdentity,
  bootReady: boolean,
  generation: number,
  serviceOrigin: string | undefined,
  deps: RegistryStepDeps = {},
): RegistryState {
  const [state, setState] = useState<RegistryState>({ status: 'pending' });
  const { setFatal, clearFatalIfKey } = useShellErrors();
  const registryUrl = identity.services?.[SERVICE_IDS.mfeRegistryApi];
  const load = deps.load ?? loadMfeRegistry;
  const initializeLibraries = deps.initializeLibraries ?? initializeLibraryRemotes;

  useEffect(() => {
    if (!bootReady) return undefined;
    if (!registryUrl) {
      setState({ status: 'unconfigured' });
      return undefined;
    }
    let superseded = false;
    void (async () => {
      try {
        const list = await load(registryUrl);
        if (superseded) return;
        const entries = normalizeRegistryEntries(list, serviceOrigin);
        await initializeLibraries(entries, () => superseded);
        if (superseded) return;
        setState({ status: 'loaded', entries });
        clearFatalIfKey(PAIRED_FATAL_KEYS.registry);
      } catch (error) {
        if (superseded) return;
        console.error('[shell-desktop] registry falhou:', shellErrorMessage(error));
        setState({ status: 'failed' });
        setFatal({ key: PAIRED_FATAL_KEYS.registry, title: M.registryTitle, message: shellErrorMessage(error), hint: M.registryHint(registryUrl) });
      }
    })();
    return () => {
      superseded = true;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [bootReady, generation, registryUrl, serviceOrigin]);

  return state;
}

/** The list handed to the layout: empty until loaded. */
export function registryEntries(state: RegistryState): MfeEntry[] {
  return state.status === 'loaded' ? state.entries : [];
}
