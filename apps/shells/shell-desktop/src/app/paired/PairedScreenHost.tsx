import { SublayoutProvider, type ScreenDefinition } from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';
import { useEffect, useMemo } from 'react';
import { useLocation } from 'react-router-dom';

import { ShellLayoutRenderer } from '../../weblayout/layout/ShellLayoutRenderer';
import { SlotBoundary } from '../../weblayout/runtime/SlotBoundary';
import type { MfeEntry } from '@mfe/mfe-loader';
import { matchScreenForUrl } from '../../runtime/screens/matchScreenForUrl';
import { routePath } from '../../runtime/screens/routePath';

export interface PairedScreenHostProps {
  identity: PairedIdentity;
  screens: ScreenDefinition[];
  mfeList: MfeEntry[];
  defaultTitle: string;
}

const NO_OP = () => undefined;
const EMPTY = Object.freeze({});

export const NOT_FOUND_TEXT = 'Página não encontrada';

/** Matches the route to a screen, titles the window after it, and draws the frame. */
export function PairedScreenHost({ identity, screens, mfeList, defaultTitle }: PairedScreenHostProps) {
  const location = useLocation();
  const pathname = routePath(location.pathname);
  const search = location.search;
  const match = useMemo(() => matchScreenForUrl(screens, `${pathname}${search}`), [screens, pathname, search]);
  const title = typeof match?.screen.title === 'string' ? match.screen.title.trim() : '';

  useEffect(() => {
    document.title = title || defaultTitle;
  }, [pathname, search, title, defaultTitle]);

  return (
    <SublayoutProvider sublayout={identity.layoutId} setSublayout={NO_OP}>
      <SlotBoundary name="screen host" resetKey={`${pathname}${search}`}>
        <ShellLayoutRenderer
          outlet={match ? undefined : <div data-testid="screen-not-found" style={{ padding: 16 }}>{NOT_FOUND_TEXT}</div>}
          mfeList={mfeList}
          screens={screens}
          availableThemes={[identity.themeId]}
          currentTheme={identity.themeId}
          availableSublayouts={[identity.layoutId]}
          sublayout={identity.layoutId}
          onThemeChange={NO_OP}
          onSublayoutChange={NO_OP}
          layoutLocked
          matchedScreen={match}
          featureStates={EMPTY}
          preloaded={EMPTY}
        />
      </SlotBoundary>
    </SublayoutProvider>
  );
}
