import type { IEventBus } from '@mfe/interface';
import { useEffect, useState, useSyncExternalStore } from 'react';

import type { MfeEntry } from '@mfe/mfe-loader';
import { connectivity } from '../../offline/connectivity';
import { createOperatorSession, type OperatorSession, type OperatorSessionSnapshot } from '../../runtime/auth/operatorSession';
import { createOperatorTokenRefresh } from '../../runtime/auth/operatorTokenRefresh';
import { sessionService } from '../../runtime/auth/sessionService';
import { credentialsStore } from '../../runtime/pairing/credentialsStore';
import type { OfflinePrefetch } from './offlinePrefetch';

export { SYNC_SCREEN_LIMIT_MS, type SyncState } from '../../runtime/auth/operatorSession';

export interface OperatorSessionState extends Pick<OperatorSessionSnapshot, 'sync' | 'operator' | 'notice'> {
  authed: boolean;
  restoreReady: boolean;
}

export interface OperatorSessionOptions {
  bus: IEventBus;
  entries: readonly MfeEntry[];
  services: Record<string, string>;
  prefetch: OfflinePrefetch;
  /** The session object; the page's own (vault, "auth-api", connectivity) unless given. */
  session?: OperatorSession;
}

/** The page's operator session over `bus`, refreshing at the identity's "auth-api". */
export function desktopOperatorSession(bus: IEventBus, services: Record<string, string>): OperatorSession {
  return createOperatorSession({
    bus,
    tokens: sessionService,
    store: { load: credentialsStore.getOperatorToken, save: credentialsStore.saveOperatorToken, clear: credentialsStore.clearOperatorToken },
    refresh: createOperatorTokenRefresh({
      authUrl: () => services['auth-api'],
      onReachability: (reached) => (reached ? connectivity.noteReachable() : connectivity.noteUnreachable()),
    }),
    link: { isOnline: () => connectivity.snapshot().reachability === 'online', subscribe: connectivity.subscribe },
  });
}

/** The operator's login state, with the offline prefetch after each login and refresh. */
export function useOperatorSession({ bus, entries, services, prefetch, session }: OperatorSessionOptions): OperatorSessionState {
  const [core] = useState(() => session ?? desktopOperatorSession(bus, services));
  useEffect(() => {
    core.start();
    return () => core.stop();
  }, [core]);
  useEffect(() => core.prefetchWith(entries.length === 0 ? null : (signal) => prefetch(entries, services, signal)), [core, entries, services, prefetch]);
  const { status, sync, operator, notice } = useSyncExternalStore(core.subscribe, core.getSnapshot);
  return { authed: status === 'signed-in', restoreReady: status !== 'restoring', sync, operator, notice };
}
