import type { EventBusEvent } from '@mfe/interface';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createMemoryEventBus } from '../events/createMemoryEventBus';
import { createOperatorSession, ONLINE_SPREAD_MS, SESSION_NOTICES, type OperatorSessionOptions } from './operatorSession';
import { decodeRecord, encodeRecord } from './operatorSessionRecord';
import type { RefreshOutcome } from './operatorTokenRefresh';
import { createSessionService } from './sessionService';
import { SESSION_TOPICS } from './sessionTopics';
import { jwt } from './testTokens';

const T0 = Date.UTC(2026, 11, 18, 8, 0, 0);
const HOUR = 3_600_000;
const ANA = { id: 'op-ana', username: 'ana', email: 'ana@padaria.test', roles: ['gerente'], attributes: { name: 'Ana Souza' } };

/** An authentication session as the auth service answers, issued now and living `ttlSec`. */
function authSession(ttlSec = 8 * 3600, refreshToken = 'r1', user: unknown = ANA) {
  const exp = Math.floor(Date.now() / 1000) + ttlSec;
  return { accessToken: jwt({ sub: 'op-ana', exp, n: Math.random() }), refreshToken, expiresIn: ttlSec, refreshExpiresIn: 16 * 3600, user };
}

type Pending = { token: string; resolve: (outcome: RefreshOutcome) => void };

function harness(stored: string | null = null, extra: Partial<OperatorSessionOptions> = {}) {
  const bus = createMemoryEventBus();
  const published: EventBusEvent[] = [];
  for (const topic of Object.values(SESSION_TOPICS)) bus.subscribe(topic, (event) => published.push(event));
  const vault = { text: stored };
  const tokens = createSessionService({ store: { getAccessToken: async () => null } });
  const calls: Pending[] = [];
  let online = true;
  const linkListeners = new Set<() => void>();
  const core = createOperatorSession({
    bus,
    tokens,
    store: {
      load: async () => vault.text,
      save: async (text) => void (vault.text = text),
      clear: async () => void (vault.text = null),
    },
    refresh: (token) => new Promise((resolve) => calls.push({ token, resolve })),
    link: {
      isOnline: () => online,
      subscribe: (listener) => (linkListeners.add(listener), () => linkListeners.delete(listener)),
    },
    random: () => 1,
    log: { warn: () => undefined, log: () => undefined },
    ...extra,
  });
  const setOnline = (value: boolean) => {
    online = value;
    linkListeners.forEach((listener) => listener());
  };
  const stored_ = () => decodeRecord(vault.text);
  return { bus, core, tokens, calls, vault, stored: stored_, published, setOnline, topics: () => published.map((event) => event.topic) };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
});
afterEach(() => vi.useRealTimers());

async function signedIn(ttlSec = 8 * 3600) {
  const h = harness();
  h.core.start();
  await flush();
  h.bus.publish({ topic: SESSION_TOPICS.set, payload: { session: authSession(ttlSec) } });
  await flush();
  return h;
}

describe('signing in and refreshing', () => {
  it('signs in with the name, keeps the session in the vault and refreshes at 80 % of the token life, once', async () => {
    const h = await signedIn(8 * 3600);
    expect(h.core.getSnapshot()).toMatchObject({ status: 'signed-in', sync: 'first', operator: { id: 'op-ana', name: 'Ana Souza' }, notice: null });
    expect(h.tokens.getOperatorId()).toBe('op-ana');
    expect(h.stored()).toMatchObject({ refreshToken: 'r1', refreshAt: T0 + 0.8 * 8 * HOUR, operator: { name: 'Ana Souza' } });

    await vi.advanceTimersByTimeAsync(0.8 * 8 * HOUR - 1);
    expect(h.calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.calls.map((call) => call.token)).toEqual(['r1']);

    const next = authSession(8 * 3600, 'r2');
    h.calls[0]!.resolve({ kind: 'renewed', session: next });
    await flush();
    expect(h.tokens.getCurrentToken()).toBe(next.accessToken);
    expect(h.stored()).toMatchObject({ accessToken: next.accessToken, refreshToken: 'r2' });
    expect(h.core.getSnapshot()).toMatchObject({ status: 'signed-in', sync: 'refresh' });
    expect(h.topics()).toEqual([SESSION_TOPICS.set, SESSION_TOPICS.refreshed]);
    // The next one is due 80 % into the new token, not sooner.
    await vi.advanceTimersByTimeAsync(0.8 * 8 * HOUR - 1);
    expect(h.calls).toHaveLength(1);
  });

  it('never refreshes sooner than 5 s after an issue, whatever lifetime the service gives', async () => {
    const h = await signedIn(6);
    await vi.advanceTimersByTimeAsync(4_999);
    expect(h.calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.calls).toHaveLength(1);
  });

  it('backs off while the service cannot be reached, retries when the link returns, and keeps one call in flight', async () => {
    const h = await signedIn(1000);
    await vi.advanceTimersByTimeAsync(800_000);
    expect(h.calls).toHaveLength(1);
    h.setOnline(true); // a call is in flight: no second one
    await vi.advanceTimersByTimeAsync(ONLINE_SPREAD_MS);
    expect(h.calls).toHaveLength(1);

    // random() = 1: the whole back-off window, 5 s then 10 s.
    h.calls[0]!.resolve({ kind: 'unavailable', reason: 'offline' });
    await vi.advanceTimersByTimeAsync(4_999);
    expect(h.calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.calls).toHaveLength(2);
    h.calls[1]!.resolve({ kind: 'unavailable', reason: 'offline' });
    await vi.advanceTimersByTimeAsync(6_000);
    expect(h.calls).toHaveLength(2);

    // News that the link is still up (a heartbeat) does not cut the back-off short; its return does.
    h.setOnline(true);
    await vi.advanceTimersByTimeAsync(ONLINE_SPREAD_MS);
    expect(h.calls).toHaveLength(2);
    h.setOnline(false);
    h.setOnline(true);
    await vi.advanceTimersByTimeAsync(ONLINE_SPREAD_MS);
    expect(h.calls).toHaveLength(3);
    h.calls[2]!.resolve({ kind: 'renewed', session: authSession(1000, 'r2') });
    await flush();
    expect(h.core.getSnapshot().status).toBe('signed-in');
    expect(h.stored()?.refreshToken).toBe('r2');
  });

  it('signs out with a clear message when the service refuses the refresh token', async () => {
    const h = await signedIn(100);
    await vi.advanceTimersByTimeAsync(80_000);
    h.calls[0]!.resolve({ kind: 'refused', status: 401 });
    await flush();
    expect(h.core.getSnapshot()).toMatchObject({ status: 'signed-out', operator: null, notice: SESSION_NOTICES.refused({ id: 'op-ana', name: 'Ana Souza' }) });
    expect(h.core.getSnapshot().notice).toBe('A sessão de Ana Souza expirou. Entre de novo para continuar.');
    expect([h.tokens.hasOperatorSession(), h.vault.text]).toEqual([false, null]);
    expect(h.topics()).toEqual([SESSION_TOPICS.set, SESSION_TOPICS.clear]);
  });

  it('offline, keeps the operator until the token expires, then signs out (a grace set by the shop extends it)', async () => {
    for (const graceMs of [0, 30_000]) {
      vi.setSystemTime(T0);
      const h = harness(null, { offlineGraceMs: graceMs });
      h.core.start();
      await flush();
      h.bus.publish({ topic: SESSION_TOPICS.set, payload: { session: authSession(100) } });
      await flush();
      // Every attempt fails until past the expiry.
      for (let elapsed = 0; elapsed + 500 < 100_000 + graceMs; elapsed += 500) {
        h.calls.forEach((call) => call.resolve({ kind: 'unavailable', reason: 'offline' }));
        await vi.advanceTimersByTimeAsync(500);
      }
      expect(h.core.getSnapshot().status).toBe('signed-in');
      await vi.advanceTimersByTimeAsync(1_000);
      expect(h.core.getSnapshot()).toMatchObject({ status: 'signed-out', notice: SESSION_NOTICES.expiredOffline({ id: 'op-ana', name: 'Ana Souza' }) });
      h.core.stop();
    }
  });

  it('drops a refresh answer that arrives after a sign-out or after another operator signed in', async () => {
    for (const meanwhile of ['sign-out', 'other operator'] as const) {
      const h = await signedIn(100);
      await vi.advanceTimersByTimeAsync(80_000);
      const bruno = { ...authSession(100, 'rb'), user: { id: 'op-bruno', attributes: { name: 'Bruno Lima' } } };
      if (meanwhile === 'sign-out') h.bus.publish({ topic: SESSION_TOPICS.clear });
      else h.bus.publish({ topic: SESSION_TOPICS.set, payload: { session: bruno } });
      h.calls[0]!.resolve({ kind: 'renewed', session: authSession(100, 'late') });
      await flush();
      if (meanwhile === 'sign-out') {
        expect([h.core.getSnapshot().status, h.vault.text, h.tokens.getCurrentToken()]).toEqual(['signed-out', null, null]);
      } else {
        expect(h.core.getSnapshot().operator?.name).toBe('Bruno Lima');
        expect(h.stored()?.refreshToken).toBe('rb');
      }
      h.core.stop();
    }
  });

  it('ignores login events without an access token, and the operator\'s own sign-out leaves no message', async () => {
    const h = await signedIn();
    h.bus.publish({ topic: SESSION_TOPICS.set, payload: { session: { accessToken: '' } } });
    h.bus.publish({ topic: SESSION_TOPICS.set, payload: { accessToken: 'not-in-session' } });
    expect(h.core.getSnapshot().operator?.id).toBe('op-ana');
    h.core.signOut();
    await flush();
    expect(h.core.getSnapshot()).toMatchObject({ status: 'signed-out', notice: null });
    expect(h.topics().filter((topic) => topic === SESSION_TOPICS.clear)).toHaveLength(1);
  });
});

describe('restoring at start-up', () => {
  const record = (accessTtlSec: number, refresh: { token?: string; ttlSec?: number } = { token: 'r1', ttlSec: 3600 }) => {
    const exp = T0 / 1000 + accessTtlSec;
    return encodeRecord({
      accessToken: jwt({ sub: 'op-ana', exp }),
      ...(refresh.token ? { refreshToken: refresh.token } : {}),
      expiresAt: exp * 1000,
      ...(refresh.token ? { refreshAt: exp * 1000 - 60_000 } : {}),
      ...(refresh.ttlSec !== undefined ? { refreshExpiresAt: T0 + refresh.ttlSec * 1000 } : {}),
      operator: { id: 'op-ana', name: 'Ana Souza' },
    });
  };
  const ana = { id: 'op-ana', name: 'Ana Souza' };

  it.each<[string, string | null, RefreshOutcome | null, Record<string, unknown>, 'kept' | 'renewed' | 'cleared']>([
    ['nothing stored', null, null, { status: 'signed-out', notice: null }, 'cleared'],
    ['an unreadable record', '{"v":1,"accessToken":7}', null, { status: 'signed-out', notice: null }, 'cleared'],
    ['a valid token', record(600), null, { status: 'signed-in', operator: ana }, 'kept'],
    ['an earlier version\'s bare token', jwt({ sub: 'op-ana', exp: T0 / 1000 + 600 }), null, { status: 'signed-in', operator: { id: 'op-ana' } }, 'kept'],
    ['an expired token and a valid refresh token', record(-1), { kind: 'renewed', session: { accessToken: jwt({ sub: 'op-ana', exp: T0 / 1000 + 600 }), refreshToken: 'r2', expiresIn: 600 } }, { status: 'signed-in', operator: ana }, 'renewed'],
    ['an expired token, the refresh refused', record(-1), { kind: 'refused', status: 401 }, { status: 'signed-out', notice: SESSION_NOTICES.expiredAtStart(ana) }, 'cleared'],
    ['an expired token without the service', record(-1), { kind: 'unavailable', reason: 'offline' }, { status: 'signed-out', notice: SESSION_NOTICES.offlineAtStart(ana) }, 'cleared'],
    ['an expired token and an expired refresh token', record(-1, { token: 'r1', ttlSec: -1 }), null, { status: 'signed-out', notice: SESSION_NOTICES.expiredAtStart(ana) }, 'cleared'],
  ])('with %s', async (_case, stored, answer, expected, vaultAfter) => {
    const h = harness(stored);
    h.core.start();
    expect(h.core.getSnapshot().status).toBe('restoring');
    await flush();
    expect(h.calls.length).toBe(answer === null ? 0 : 1);
    if (answer !== null) {
      expect(h.core.getSnapshot().status).toBe('restoring');
      h.calls[0]!.resolve(answer);
      await flush();
    }
    expect(h.core.getSnapshot()).toMatchObject(expected);
    expect(h.tokens.hasOperatorSession()).toBe(expected.status === 'signed-in');
    if (vaultAfter === 'kept') expect(h.vault.text).toBe(stored);
    if (vaultAfter === 'renewed') expect(h.stored()?.refreshToken).toBe('r2');
    if (vaultAfter === 'cleared') expect(h.vault.text).toBeNull();
    // Nothing signed in at start-up tells the modules it signed out.
    expect(h.topics()).toEqual(vaultAfter === 'renewed' ? [SESSION_TOPICS.refreshed] : []);
  });

  it('refreshes a restored token whose refresh fell due while the till was closed', async () => {
    const h = harness(record(30));
    h.core.start();
    await flush();
    expect(h.core.getSnapshot().status).toBe('signed-in');
    expect(h.calls.map((call) => call.token)).toEqual(['r1']);
  });

  it('lets a login made while the vault was being read win', async () => {
    const h = harness(record(600));
    let release: (text: string | null) => void = () => undefined;
    const slow = harness(null, { store: { load: () => new Promise((resolve) => (release = resolve)), save: async () => undefined, clear: async () => undefined } });
    slow.core.start();
    slow.bus.publish({ topic: SESSION_TOPICS.set, payload: { session: { ...authSession(), user: { id: 'op-bruno', attributes: { name: 'Bruno Lima' } } } } });
    release(h.vault.text);
    await flush();
    expect(slow.core.getSnapshot().operator?.name).toBe('Bruno Lima');
  });
});

describe('offline prefetch after a login', () => {
  it('shows the first sync until the run settles; a newer run supersedes the older one', async () => {
    const h = harness();
    const runs: Array<{ signal: AbortSignal; done: () => void }> = [];
    h.core.prefetchWith((signal) => new Promise<void>((resolve) => runs.push({ signal, done: resolve })));
    h.core.start();
    await flush();
    h.bus.publish({ topic: SESSION_TOPICS.set, payload: { session: authSession() } });
    expect([h.core.getSnapshot().sync, runs.length]).toEqual(['first', 1]);

    h.core.prefetchWith((signal) => new Promise<void>((resolve) => runs.push({ signal, done: resolve })));
    expect(runs[0]!.signal.aborted).toBe(true);
    runs[0]!.done();
    await flush();
    expect(h.core.getSnapshot().sync).toBe('first');
    runs[1]!.done();
    await flush();
    expect(h.core.getSnapshot().sync).toBe('synced');
  });
});
