import { ConfirmProvider, PlatformProvider, type IPlatformComponents } from '@mfe/interface';
import { useMemo, type ReactNode } from 'react';

import { createDesktopPlatform } from './createDesktopPlatform';
import { desktopCapabilityRegistry, desktopPlatformEventBus } from './desktopSingletons';
import { resolvePlatformSessionStorage } from './platformSessionStorage';
import { loadDesktopPlatformComponentsSync } from './primitiveLoader';

export interface DesktopPlatformProviderProps {
  children?: ReactNode;
  /** Replaces the shell's own primitives. */
  components?: IPlatformComponents | undefined;
}

/** The platform object for everything below, with the confirmation dialog drawn by its primitives. */
export function DesktopPlatformProvider({ children, components }: DesktopPlatformProviderProps) {
  const platform = useMemo(
    () =>
      createDesktopPlatform(components ?? loadDesktopPlatformComponentsSync(), {
        registry: desktopCapabilityRegistry,
        eventbus: desktopPlatformEventBus,
        sessionStorage: resolvePlatformSessionStorage(),
      }),
    [components],
  );
  return (
    <PlatformProvider platform={platform}>
      <ConfirmProvider>{children}</ConfirmProvider>
    </PlatformProvider>
  );
}
