import { LocationProvider } from '@mfe/interface';
import { useMemo, type ReactNode } from 'react';
import { useLocation, useParams } from 'react-router-dom';

import { buildLocationRecord } from './locationRecord';

/** ILocation over the router. */
export function DesktopLocationBridge({ children }: { children?: ReactNode }) {
  const { pathname, search, hash } = useLocation();
  const params = useParams();
  const location = useMemo(() => buildLocationRecord(pathname, search, hash, params), [pathname, search, hash, params]);
  return <LocationProvider location={location}>{children}</LocationProvider>;
}
