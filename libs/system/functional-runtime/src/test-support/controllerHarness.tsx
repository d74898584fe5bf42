import {
  LocationProvider,
  PlatformContext,
  RuntimeConfigProvider,
  type ICacheCapability,
  type IPlatform,
  type RuntimeConfig,
} from '@mfe/interface';
import type { ReactNode } from 'react';

/** Just enough platform for the functional runtime: a capability registry with an optional cache. */
export function platformWithCache(cache: ICacheCapability | null): IPlatform {
  const capability = {
    register() {},
    require: () => {
      throw new Error('not in this test');
    },
    optional: <A,>(kind: string) => (kind === 'cache' ? (cache as A | null) : null),
    list: () => [],
  };
  return { capability } as unknown as IPlatform;
}

export interface HarnessProps {
  cache?: ICacheCapability | null;
  query?: Record<string, string>;
  runtime?: RuntimeConfig;
  children?: ReactNode;
}

export function Harness({ cache = null, query = {}, runtime = {}, children }: HarnessProps) {
  return (
    <RuntimeConfigProvider value={runtime}>
      <PlatformContext.Provider value={platformWithCache(cache)}>
        <LocationProvider location={{ pathname: '/clientes', query, params: {}, hash: '' }}>{children}</LocationProvider>
      </PlatformContext.Provider>
    </RuntimeConfigProvider>
  );
}
