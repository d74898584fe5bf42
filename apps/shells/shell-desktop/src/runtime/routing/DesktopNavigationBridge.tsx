import { NavigationProvider, type INavigation } from '@mfe/interface';
import { useMemo, type ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';

/** INavigation over the router; a hard navigation is a push (no server behind the page). */
export function DesktopNavigationBridge({ children }: { children?: ReactNode }) {
  const navigate = useNavigate();
  const navigation = useMemo<INavigation>(
    () => ({
      push: (to) => void navigate(to),
      replace: (to) => void navigate(to, { replace: true }),
      hardNavigate: (to) => void navigate(to),
      back: () => void navigate(-1),
    }),
    [navigate],
  );
  return <NavigationProvider navigation={navigation}>{children}</NavigationProvider>;
}
