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
import type { PairedIdentity } from '@mfe/pairing';
import { shellErrorMessage, useShellErrors } from '@mfe/shell-messages';
import { applyThemeCapabilityBindings } from '@mfe/shell-runtime';
import { useEffect, useRef, useState } from 'react';

import { desktopCapabilityRegistry } from '../../platform/desktopSingletons';
import { DESKTOP_LOCAL_CAPABILITY_FACTORIES } from './localCapabilityFactories';
import { getPersistentShellStorage } from '../../runtime/storage/persistentShellStorage';
import { PAIRED_FATAL_KEYS, PAIRED_MESSAGES as M } from './pairedMessages';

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

export interface PairedBootDeps {
  storage?: () => TokensStorage;
}

/**
 * Design tokens and layout of the paired theme, network first with the
 * stored copies as fallback; again on every `generation`. A boot that a newer
 * one has replaced changes nothing, not even the capability bindings. Once
 * ready, a reload happens behind the mounted frame: the screens (a sale in
 * progress) stay until the new documents replace them, and a failed reload
 * keeps them.
 */
export function usePairedBoot(identity: PairedIdentity, generation: number, deps: PairedBootDeps = {}): PairedBoot {
  const [boot, setBoot] = useState<PairedBoot>({ status: 'loading' });
  const { setFatal, clearFatalIfKey } = useShellErrors();
  const configManager = identity.services?.[SERVICE_IDS.configManager];
  const { themeId, layoutId } = identity;
  const storage = deps.storage ?? getPersistentShellStorage;
  const wasReady = useRef(false);

  useEffect(() => {
    setBoot((current) => (current.status === 'loading' || current.status === 'ready' ? current : { status: 'loading' }));
    if (!configManager) {
      setFatal({ key: PAIRED_FATAL_KEYS.services, title: M.servicesTitle, message: M.servicesMessage, hint: M.servicesHint });
      return undefined;
    }
    let superseded = false;
    const config = { apiUrl: configManager, storage: storage() };
    void (async () => {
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
        if (superseded) return;
        applyThemeCapabilityBindings({
          registry: desktopCapabilityRegistry,
          bindings: selected.capabilities,
          localFactories: DESKTOP_LOCAL_CAPABILITY_FACTORIES,
        });
        const screens = Array.isArray(selected.screens) ? selected.screens : [];
        wasReady.current = true;
        setBoot({
          status: 'ready',
          layout: selected.layout,
          tokens,
          mfeIds: selected.mfeIds,
          screens,
          ...(selected.access ? { access: selected.access } : {}),
        });
        clearFatalIfKey(PAIRED_FATAL_KEYS.services);
        clearFatalIfKey(PAIRED_FATAL_KEYS.boot);
        console.log(
          `[shell-desktop] BOOT OK (paired) tema=${themeId} layout=${layoutId} mfeIds=${selected.mfeIds.join(',')} screens=${screens.length}`,
        );
      } catch (error) {
        const message = shellErrorMessage(error);
        console.error('[shell-desktop] BOOT ERROR (paired)', message);
        if (superseded) return;
        if (wasReady.current) {
          console.warn('[shell-desktop] recarga falhou; a tela atual continua');
          return;
        }
        setBoot({ status: 'error', message });
        setFatal({ key: PAIRED_FATAL_KEYS.boot, title: M.bootTitle, message, hint: M.bootHint(identity) });
      }
    })();
    return () => {
      superseded = true;
    };
    // The identity object itself may be re-created with the same documents.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [configManager, themeId, layoutId, generation]);

  return boot;
}
