import type { IEventBus } from '@mfe/interface';
import { useEffect, useRef, useState } from 'react';

import { sessionService, type SessionService } from '../../runtime/auth/sessionService';
import { SESSION_TOPICS, sessionAccessToken } from '../../runtime/auth/sessionTopics';
import type { MfeEntry } from '@mfe/mfe-loader';
import type { OfflinePrefetch } from './offlinePrefetch';

/** However long the prefetch takes, the operator gets the till back after this. */
export const SYNC_SCREEN_LIMIT_MS = 60_000;

/**
 * `first`: right after a login, the full synchronising screen. `refresh`:
 * a token refresh while logged in, shown as a bar over screens that stay
 * mounted (a sale in progress must survive it).
 */
export type SyncState = 'synced' | 'first' | 'refresh';

export interface OperatorSessionState {
  authed: boolean;
  restoreReady: boolean;
  sync: SyncState;
}

export interface OperatorSessionOptions {
  bus: IEventBus;
  entries: readonly MfeEntry[];
  services: Record<string, string>;
  prefetch: OfflinePrefetch;
  session?: Pick<SessionService, 'hasOperatorSession' | 'restoreOperatorSession' | 'setOperatorSession' | 'clearOperatorSession'>;
}

/** The operator's login state, followed on the bus, with the offline prefetch after each login. */
export function useOperatorSession({ bus, entries, services, prefetch, session = sessionService }: OperatorSessionOptions): OperatorSessionState {
  const [authed, setAuthed] = useState(session.hasOperatorSession);
  const [restoreReady, setRestoreReady] = useState(session.hasOperatorSession);
  const [sync, setSync] = useState<SyncState>('synced');
  // Each login or refresh starts its own prefetch run.
  const [run, setRun] = useState(0);
  const servicesRef = useRef(services);
  servicesRef.current = services;

  useEffect(() => {
    let mounted = true;
    void session.restoreOperatorSession().then(
      (restored) => {
        if (!mounted) return;
        if (restored) setAuthed(true);
        setRestoreReady(true);
      },
      () => mounted && setRestoreReady(true),
    );
    return () => {
      mounted = false;
    };
  }, [session]);

  useEffect(() => {
    const onSet = (event: { payload?: unknown }) => {
      const token = sessionAccessToken(event.payload);
      if (token === null) return;
      const firstOfSession = !session.hasOperatorSession();
      session.setOperatorSession(token);
      setSync(firstOfSession ? 'first' : 'refresh');
      setAuthed(true);
      setRun((value) => value + 1);
    };
    const onRefreshed = (event: { payload?: unknown }) => {
      const token = sessionAccessToken(event.payload);
      // A refresh arriving after a logout must not log the operator back in.
      if (token === null || !session.hasOperatorSession()) return;
      session.setOperatorSession(token);
      setSync('refresh');
      setRun((value) => value + 1);
    };
    const onClear = () => {
      session.clearOperatorSession();
      setAuthed(false);
      setSync('synced');
    };
    const unsubscribers = [
      bus.subscribe(SESSION_TOPICS.set, onSet),
      bus.subscribe(SESSION_TOPICS.refreshed, onRefreshed),
      bus.subscribe(SESSION_TOPICS.clear, onClear),
    ];
    return () => unsubscribers.forEach((unsubscribe) => unsubscribe());
  }, [bus, session]);

  useEffect(() => {
    if (!authed || entries.length === 0) return undefined;
    let settled = false;
    const superseded = new AbortController();
    const finish = () => {
      if (settled) return;
      settled = true;
      setSync('synced');
    };
    const limit = setTimeout(() => {
      console.warn(`[shell-desktop][offline] prefetch sem resposta em ${SYNC_SCREEN_LIMIT_MS / 1000} s: operação liberada`);
      finish();
    }, SYNC_SCREEN_LIMIT_MS);
    prefetch(entries, servicesRef.current, superseded.signal)
      .catch((error: unknown) => console.warn('[shell-desktop][offline] prefetch falhou:', error))
      .finally(finish);
    return () => {
      settled = true;
      clearTimeout(limit);
      superseded.abort();
    };
  }, [authed, entries, run, prefetch]);

  return { authed, restoreReady, sync };
}
