import {
  loadDesignTokens,
  loadLayout,
  SERVICE_IDS,
  type DesignTokens,
  type LayoutAccessPolicy,
  type LayoutDefinition,
  type ScreenDefinition,
  type TokensStorage,
} from '@mfe/interface';
import type { MfeEntry } from '@mfe/mfe-loader';
import type { PairedIdentity } from '@mfe/pairing';
import { shellErrorMessage, type ShellFatalState } from '@mfe/shell-messages';
import { applyThemeCapabilityBindings } from '@mfe/shell-runtime';

import { desktopCapabilityRegistry } from '../../platform/desktopSingletons';
import { loadMfeRegistry } from '../../runtime/registry/loadMfeRegistry';
import { normalizeRegistryEntries } from '../../runtime/registry/processRegistryList';
import { getPersistentShellStorage } from '../../runtime/storage/persistentShellStorage';
import { initializeLibraryRemotes } from './libraryRemotes';
import { DESKTOP_LOCAL_CAPABILITY_FACTORIES } from './localCapabilityFactories';
import { PAIRED_FATAL_KEYS, PAIRED_MESSAGES as M } from './pairedMessages';
import { markStartup } from '../../runtime/startupMarks';

export const DESKTOP_SHELL_KIND = 'desktop';

export type PairedBoot =
  | { status: 'loading' }
  | {
      status: 'ready';
      layout: LayoutDefinition;
      tokens: DesignTokens;
      mfeIds: string[];
      screens: ScreenDefinition[];
      access?: LayoutAccessPolicy;
    }
  | { status: 'error'; message: string };

export type RegistryState =
  | { status: 'pending' }
  | { status: 'loaded'; entries: MfeEntry[] }
  | { status: 'failed' }
  /** The identity names no registry service: nothing to load, ever. */
  | { status: 'unconfigured' };

export interface PairedBootSnapshot {
  boot: PairedBoot;
  registry: RegistryState;
}

/** Where the boot reports what stops the terminal: the shell's fatal layer. */
export interface PairedBootErrors {
  setFatal: (error: ShellFatalState) => void;
  clearFatalIfKey: (key: string) => void;
}

export interface PairedBootDeps {
  storage?: () => TokensStorage;
  loadRegistry?: typeof loadMfeRegistry;
  initializeLibraries?: typeof initializeLibraryRemotes;
}

/** What of the identity the boot reads: the services it loads from and the documents it asks for. */
export interface PairedDocuments {
  configManager: string | undefined;
  registryUrl: string | undefined;
  tenantId: string;
  themeId: string;
  layoutId: string;
}

export function pairedDocuments(identity: PairedIdentity): PairedDocuments {
  return {
    configManager: identity.services?.[SERVICE_IDS.configManager],
    registryUrl: identity.services?.[SERVICE_IDS.mfeRegistryApi],
    tenantId: identity.tenantId,
    themeId: identity.themeId,
    layoutId: identity.layoutId,
  };
}

export interface PairedBootOptions extends PairedBootDeps {
  documents: PairedDocuments;
  serviceOrigin: string | undefined;
  errors: PairedBootErrors;
}

export interface PairedBootController {
  getSnapshot(): PairedBootSnapshot;
  subscribe(listener: () => void): () => void;
  /** Loads the documents, then the registry; a run started earlier changes nothing from then on. */
  start(): void;
  /** Loads again behind what is shown (a remote "force-reload"). */
  reload(): void;
  /** Ends the current run; `start` begins a new one. */
  stop(): void;
}

type RegistryOutcome =
  | { kind: 'loaded'; entries: MfeEntry[] }
  | { kind: 'failed'; error: unknown; url: string }
  | { kind: 'unconfigured' }
  | { kind: 'superseded' };

/** The list handed to the layout: empty until loaded. */
export function registryEntries(state: RegistryState): MfeEntry[] {
  return state.status === 'loaded' ? state.entries : [];
}

/**
 * Design tokens and layout of the paired theme, network first with the stored copies as fallback, and beside
 * them the registry list with its libraries, published once the documents are; again on every reload. A run
 * that a newer one has replaced changes nothing, not even the capability bindings. Once ready, a reload happens
 * behind the mounted frame: the screens (a sale in progress) stay until the new documents replace them, and a
 * failed reload keeps them.
 */
export function createPairedBoot({
  documents,
  serviceOrigin,
  errors,
  storage = getPersistentShellStorage,
  loadRegistry = loadMfeRegistry,
  initializeLibraries = initializeLibraryRemotes,
}: PairedBootOptions): PairedBootController {
  const { configManager, registryUrl, themeId, layoutId } = documents;
  const listeners = new Set<() => void>();
  let snapshot: PairedBootSnapshot = { boot: { status: 'loading' }, registry: { status: 'pending' } };
  let wasReady = false;
  // Each run owns its number; anything older is superseded.
  let run = 0;
  let running = false;

  const update = (next: Partial<PairedBootSnapshot>) => {
    snapshot = { ...snapshot, ...next };
    for (const listener of [...listeners]) listener();
  };

  async function loadDocuments(own: number, registry: Promise<RegistryOutcome> | null): Promise<void> {
    const superseded = () => own !== run;
    if (!configManager) {
      errors.setFatal({ key: PAIRED_FATAL_KEYS.services, title: M.servicesTitle, message: M.servicesMessage, hint: M.servicesHint });
      return;
    }
    const config = { apiUrl: configManager, storage: storage() };
    try {
      // Both documents load side by side; a failure of the tokens is the one reported when both fail.
      const [tokensResult, layoutResult] = await Promise.allSettled([
        loadDesignTokens(config, themeId),
        loadLayout(config, themeId, layoutId, DESKTOP_SHELL_KIND),
      ]);
      if (tokensResult.status === 'rejected') throw tokensResult.reason;
      if (layoutResult.status === 'rejected') throw layoutResult.reason;
      const tokens = tokensResult.value;
      const selected = layoutResult.value;
      if (superseded()) return;
      applyThemeCapabilityBindings({
        registry: desktopCapabilityRegistry,
        bindings: selected.capabilities,
        localFactories: DESKTOP_LOCAL_CAPABILITY_FACTORIES,
      });
      const screens = Array.isArray(selected.screens) ? selected.screens : [];
      const firstReady = snapshot.boot.status !== 'ready';
      wasReady = true;
      update({
        boot: {
          status: 'ready',
          layout: selected.layout,
          tokens,
          mfeIds: selected.mfeIds,
          screens,
          ...(selected.access ? { access: selected.access } : {}),
        },
      });
      markStartup('documents');
      errors.clearFatalIfKey(PAIRED_FATAL_KEYS.services);
      errors.clearFatalIfKey(PAIRED_FATAL_KEYS.boot);
      console.log(
        `[shell-desktop] BOOT OK (paired) tema=${themeId} layout=${layoutId} mfeIds=${selected.mfeIds.join(',')} screens=${screens.length}`,
      );
      if (firstReady && registry) void registry.then((outcome) => publishRegistry(own, outcome));
    } catch (error) {
      const message = shellErrorMessage(error);
      console.error('[shell-desktop] BOOT ERROR (paired)', message);
      if (superseded()) return;
      if (wasReady) {
        console.warn('[shell-desktop] recarga falhou; a tela atual continua');
        return;
      }
      update({ boot: { status: 'error', message } });
      errors.setFatal({ key: PAIRED_FATAL_KEYS.boot, title: M.bootTitle, message, hint: M.bootHint(documents) });
    }
  }

  /** The list and its libraries, never published here; a failure is an outcome, not a rejection. */
  async function prepareRegistry(own: number): Promise<RegistryOutcome> {
    if (!registryUrl) return { kind: 'unconfigured' };
    try {
      const list = await loadRegistry(registryUrl);
      markStartup('registry-list');
      if (own !== run) return { kind: 'superseded' };
      const entries = normalizeRegistryEntries(list, serviceOrigin);
      await initializeLibraries(entries, () => own !== run);
      markStartup('libraries');
      return { kind: 'loaded', entries };
    } catch (error) {
      return { kind: 'failed', error, url: registryUrl };
    }
  }

  function publishRegistry(own: number, outcome: RegistryOutcome): void {
    if (own !== run || outcome.kind === 'superseded') return;
    if (outcome.kind === 'unconfigured') {
      update({ registry: { status: 'unconfigured' } });
      return;
    }
    if (outcome.kind === 'loaded') {
      markStartup('registry-published');
      update({ registry: { status: 'loaded', entries: outcome.entries } });
      errors.clearFatalIfKey(PAIRED_FATAL_KEYS.registry);
      return;
    }
    console.error('[shell-desktop] registry falhou:', shellErrorMessage(outcome.error));
    update({ registry: { status: 'failed' } });
    errors.setFatal({ key: PAIRED_FATAL_KEYS.registry, title: M.registryTitle, message: shellErrorMessage(outcome.error), hint: M.registryHint(outcome.url) });
  }

  function begin(): void {
    run += 1;
    running = true;
    const own = run;
    if (snapshot.boot.status === 'error') update({ boot: { status: 'loading' } });
    // The registry (and its libraries) loads beside the documents, on the start's critical path otherwise.
    // Behind a ready frame it is published as soon as it is there; before that, only once the documents are.
    const registry = configManager ? prepareRegistry(own) : null;
    if (registry && snapshot.boot.status === 'ready') void registry.then((outcome) => publishRegistry(own, outcome));
    void loadDocuments(own, registry);
  }

  return {
    getSnapshot: () => snapshot,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    start: begin,
    reload() {
      if (running) begin();
    },
    stop() {
      run += 1;
      running = false;
    },
  };
}
