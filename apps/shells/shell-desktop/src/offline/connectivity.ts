import { useSyncExternalStore } from 'react';

import type { PrefetchCounters } from './prefetchAll';

/** `unknown` until the first request to the back end has an outcome. */
export type Reachability = 'unknown' | 'online' | 'offline';

export interface ConnectivitySnapshot {
  reachability: Reachability;
  /** Since when the current reachability holds (ms since the epoch), null while unknown. */
  since: number | null;
  lastHeartbeatAt: number | null;
  lastPrefetch: { at: number; durationMs: number; counters: PrefetchCounters } | null;
}

export interface ConnectivityStore {
  snapshot(): ConnectivitySnapshot;
  subscribe(listener: () => void): () => void;
  /** The back end answered (whatever the status). */
  noteReachable(): void;
  /** A request failed before any answer. */
  noteUnreachable(): void;
  noteHeartbeat(): void;
  notePrefetch(durationMs: number, counters: PrefetchCounters): void;
}

/** What the terminal knows of its link to the back end, from the outcomes of its own requests. */
export function createConnectivityStore(now: () => number = Date.now): ConnectivityStore {
  let state: ConnectivitySnapshot = { reachability: 'unknown', since: null, lastHeartbeatAt: null, lastPrefetch: null };
  const listeners = new Set<() => void>();
  const update = (next: Partial<ConnectivitySnapshot>) => {
    state = { ...state, ...next };
    listeners.forEach((listener) => listener());
  };
  const reach = (reachability: Reachability) => {
    if (state.reachability !== reachability) update({ reachability, since: now() });
  };
  return {
    snapshot: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    noteReachable: () => reach('online'),
    noteUnreachable: () => reach('offline'),
    noteHeartbeat() {
      reach('online');
      update({ lastHeartbeatAt: now() });
    },
    notePrefetch(durationMs, counters) {
      update({ lastPrefetch: { at: now(), durationMs, counters: { ...counters } } });
    },
  };
}

/** The page's one store: fed by the offline GET cache, the heartbeat and the prefetch. */
export const connectivity = createConnectivityStore();

export function useConnectivity(store: ConnectivityStore = connectivity): ConnectivitySnapshot {
  return useSyncExternalStore(store.subscribe, store.snapshot);
}
