import type { LayoutAccessPolicy, ScreenDefinition } from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';
import { useEffect, type ReactNode } from 'react';

import { exposeForAutomation } from '../../runtime/automation/automationHandles';
import type { MfeEntry } from '@mfe/mfe-loader';
import { AccessGate } from '../../runtime/screens/AccessGate';
import { PairedScreenHost } from './PairedScreenHost';
import { registerWebSlot } from '../../weblayout/layout/webSlots';
import type { WebSlotRenderer } from '../../weblayout/layout/types';

export interface PairedContentProps {
  identity: PairedIdentity;
  access?: LayoutAccessPolicy | undefined;
  authenticated: boolean;
  restoreReady: boolean;
  screens: ScreenDefinition[];
  mfeList: MfeEntry[];
  defaultTitle: string;
  /** Shown instead of the screens while the first login of a session synchronises. */
  syncScreen: ReactNode;
}

/** The access gate around the screen host. */
export function PairedContent({ identity, access, authenticated, restoreReady, screens, mfeList, defaultTitle, syncScreen }: PairedContentProps) {
  useEffect(
    () => exposeForAutomation({ registerSlot: (component, variant, renderer) => registerWebSlot(component, variant, renderer as WebSlotRenderer) }),
    [],
  );
  return (
    <AccessGate access={access} authenticated={authenticated} ready={restoreReady}>
      {syncScreen ?? <PairedScreenHost identity={identity} screens={screens} mfeList={mfeList} defaultTitle={defaultTitle} />}
    </AccessGate>
  );
}
