import type { PairedIdentity } from '@mfe/pairing';
import { useShellErrors } from '@mfe/shell-messages';
import { useEffect, useMemo, useSyncExternalStore } from 'react';

import { createPairedBoot, pairedDocuments, type PairedBootDeps, type PairedBootSnapshot } from './pairedBoot';

/**
 * The paired boot (see `createPairedBoot`), started while mounted. A new identity object naming the same
 * documents keeps the boot it has.
 */
export function usePairedBoot(
  identity: PairedIdentity,
  serviceOrigin: string | undefined,
  { storage, loadRegistry, initializeLibraries }: PairedBootDeps = {},
): PairedBootSnapshot & { reload: () => void } {
  const { setFatal, clearFatalIfKey } = useShellErrors();
  const { configManager, registryUrl, tenantId, themeId, layoutId } = pairedDocuments(identity);
  const controller = useMemo(
    () =>
      createPairedBoot({
        documents: { configManager, registryUrl, tenantId, themeId, layoutId },
        serviceOrigin,
        errors: { setFatal, clearFatalIfKey },
        ...(storage ? { storage } : {}),
        ...(loadRegistry ? { loadRegistry } : {}),
        ...(initializeLibraries ? { initializeLibraries } : {}),
      }),
    [configManager, registryUrl, tenantId, themeId, layoutId, serviceOrigin, setFatal, clearFatalIfKey, storage, loadRegistry, initializeLibraries],
  );
  useEffect(() => {
    controller.start();
    return () => controller.stop();
  }, [controller]);
  const snapshot = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  return { ...snapshot, reload: controller.reload };
}
