import { describe, expect, it } from 'vitest';

import { createConnectivityStore } from './connectivity';

describe('connectivity', () => {
  it('follows the outcomes of requests, notifies only on change, and keeps the last heartbeat and prefetch', () => {
    let now = 1000;
    const store = createConnectivityStore(() => now);
    let changes = 0;
    store.subscribe(() => (changes += 1));
    expect(store.snapshot()).toMatchObject({ reachability: 'unknown', since: null });

    store.noteUnreachable();
    now = 2000;
    store.noteUnreachable();
    expect(store.snapshot()).toMatchObject({ reachability: 'offline', since: 1000 });
    expect(changes).toBe(1);

    now = 3000;
    store.noteHeartbeat();
    store.notePrefetch(250, { configs: 2, lists: 1, bundles: 9, failures: 0, bytes: 4096, unchanged: 3 });
    expect(store.snapshot()).toEqual({
      reachability: 'online',
      since: 3000,
      lastHeartbeatAt: 3000,
      lastPrefetch: { at: 3000, durationMs: 250, counters: { configs: 2, lists: 1, bundles: 9, failures: 0, bytes: 4096, unchanged: 3 } },
    });
  });
});
