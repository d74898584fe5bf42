import { ShellErrorProvider } from '@mfe/shell-messages';
import { BrowserRouter } from 'react-router-dom';

import { PrimitivesCheck } from '../platform/check/PrimitivesCheck';
import { DesktopPlatformProvider } from '../platform/DesktopPlatformProvider';
import { AppContent } from '../app/AppContent';
import { RemotesCheck } from '../runtime/mfe/check/RemotesCheck';
import type { Distribution } from '../runtime/distribution';
import { DesktopLocationBridge } from '../runtime/routing/DesktopLocationBridge';
import { DesktopNavigationBridge } from '../runtime/routing/DesktopNavigationBridge';
import { FatalShell } from './FatalShell';

/** The fatal layer sits outside the router and every theme, so it can always be drawn. */
export function ShellTree({ distribution }: { distribution: Distribution }) {
  return (
    <ShellErrorProvider>
      <DesktopPlatformProvider>
        <FatalShell />
        <PrimitivesCheck />
        <RemotesCheck />
        <BrowserRouter>
          <DesktopNavigationBridge>
            <DesktopLocationBridge>
              <AppContent distribution={distribution} />
            </DesktopLocationBridge>
          </DesktopNavigationBridge>
        </BrowserRouter>
      </DesktopPlatformProvider>
    </ShellErrorProvider>
  );
}
