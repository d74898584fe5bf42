import type { LayoutAccessPolicy } from '@mfe/interface';
import type { ReactNode } from 'react';
import { Navigate, useLocation } from 'react-router-dom';

import { resolveAccessState } from './resolveAccessState';
import { routePath } from './routePath';

export interface AccessGateProps {
  access: LayoutAccessPolicy | undefined;
  authenticated: boolean;
  ready: boolean;
  children?: ReactNode;
}

/** Applies the layout's access policy to the current route. */
export function AccessGate({ access, authenticated, ready, children }: AccessGateProps) {
  const location = useLocation();
  const state = resolveAccessState({ access, authenticated, ready, pathname: routePath(location.pathname), search: location.search });
  if (state.kind === 'restoring') {
    return (
      <div
        data-testid="access-restoring"
        style={{ minHeight: '100vh', background: '#0f172a', color: '#f1f5f9', display: 'flex', alignItems: 'center', justifyContent: 'center', fontFamily: 'system-ui, sans-serif' }}
      >
        Restaurando sessão…
      </div>
    );
  }
  if (state.kind === 'redirect') return <Navigate to={state.to} replace />;
  return <>{children}</>;
}
