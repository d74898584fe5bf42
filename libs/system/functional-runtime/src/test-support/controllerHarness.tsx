import {
  LocationProvider,
  PlatformContext,
  RuntimeConfigProvider,
  type IActivityCapability,
  type ICacheCapability,
  type IPlatform,
  type RuntimeConfig,
} from '@mfe/interface';
import type { ReactNode } from 'react';

/** Just enough platform for the functional runtime: a capability registry with an optional cache. */
export function platformWithCache(cache: ICacheCapability | null, activity?: IActivityCapability): IPlatform {
  const capability = {
    register() {},
    require: () => {
      throw new Error('not in this test');
    },
    optional: <A,>(kind: string) => (kind === 'cache' ? (cache as A | null) : null),
    list: () => [],
  };
  return { capability, ...(activity ? { activity } : {}) } as unknown as IPlatform;
}

export interface HarnessProps {
  cache?: ICacheCapability | null;
  query?: Record<string, string>;
  runtime?: RuntimeConfig;
  activity?: IActivityCapability;
  children?: ReactNode;
}

export function Harness({ cache = null, query = {}, runtime = {}, activity, children }: HarnessProps) {
  return (
    <RuntimeConfigProvider value={runtime}>
      <PlatformContext.Provider value={platformWithCache(cache, activity)}>
        <LocationProvider location={{ pathname: '/clientes', query, params: {}, hash: '' }}>{children}</LocationProvider>
      </PlatformContext.Provider>
    </RuntimeConfigProvider>
  );
}
