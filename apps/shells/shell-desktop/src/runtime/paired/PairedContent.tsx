import type { LayoutAccessPolicy, ScreenDefinition } from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';
import type { ReactNode } from 'react';
import { useLocation } from 'react-router-dom';

import type { MfeEntry } from '../registry/mfeEntry';
import { matchScreenForUrl } from '../screens/matchScreenForUrl';

export interface PairedContentProps {
  identity: PairedIdentity;
  access?: LayoutAccessPolicy;
  authenticated: boolean;
  restoreReady: boolean;
  screens: ScreenDefinition[];
  mfeList: MfeEntry[];
  defaultTitle: string;
  /** Shown instead of the screens while the first login of a session synchronises. */
  syncScreen: ReactNode;
}

/** What the paired shell draws once booted: the screen matched for the current URL and the registry. */
export function PairedContent({ identity, screens, mfeList, syncScreen }: PairedContentProps) {
  const { pathname, search } = useLocation();
  if (syncScreen) return <>{syncScreen}</>;
  const match = matchScreenForUrl(screens, `${pathname}${search}`);
  return (
    <div data-testid="paired-shell" style={{ padding: 24, fontFamily: 'system-ui, sans-serif' }}>
      <h1 style={{ fontSize: 20 }}>
        {identity.tenantId} · {identity.themeId} · {identity.layoutId}
      </h1>
      <p data-testid="paired-screen">{match ? `${match.screen.id} (${match.path})` : 'Página não encontrada'}</p>
      <ul data-testid="paired-registry">
        {mfeList.map((entry) => (
          <li key={entry.id}>
            {entry.label} — {entry.kind ?? 'feature'}
          </li>
        ))}
      </ul>
    </div>
  );
}
