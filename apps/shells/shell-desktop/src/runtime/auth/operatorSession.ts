import type { IEventBus } from '@mfe/interface';

import {
  canRefresh,
  decodeRecord,
  encodeRecord,
  isAccessExpired,
  recordFromAuthSession,
  type OperatorProfile,
  type OperatorSessionRecord,
} from './operatorSessionRecord';
import type { RefreshOutcome } from './operatorTokenRefresh';
import type { SessionService } from './sessionService';
import { SESSION_TOPICS } from './sessionTopics';

/** However long the prefetch takes, the operator gets the till back after this. */
export const SYNC_SCREEN_LIMIT_MS = 60_000;
/** Back-off of failed refreshes: full jitter over base·2^n, capped. */
export const REFRESH_RETRY_BASE_MS = 5_000;
export const REFRESH_RETRY_CAP_MS = 5 * 60_000;
/** When the link returns, terminals spread their overdue refreshes over this. */
export const ONLINE_SPREAD_MS = 3_000;
// setTimeout holds at most 2^31-1 ms; a longer wait is re-armed when it fires.
const MAX_TIMER_MS = 2 ** 31 - 1;

/**
 * `first`: right after a login, the full synchronising screen. `refresh`:
 * a token refresh while logged in, shown as a bar over screens that stay
 * mounted (a sale in progress must survive it).
 */
export type SyncState = 'synced' | 'first' | 'refresh';

export interface OperatorSessionSnapshot {
  /** `restoring` until the stored session has been read at start-up. */
  status: 'restoring' | 'signed-out' | 'signed-in';
  operator: OperatorProfile | null;
  sync: SyncState;
  /** Why the shell itself signed the operator out; null after the operator's own sign-out. */
  notice: string | null;
}

/** The text the terminal's vault keeps for the operator (encrypted by the host). */
export interface OperatorSessionStore {
  load(): Promise<string | null>;
  save(text: string): Promise<void>;
  clear(): Promise<void>;
}

/** What the shell knows of its link to the back end. */
export interface LinkStatus {
  isOnline(): boolean;
  subscribe(listener: () => void): () => void;
}

/** A prefetch run of the operator's data; `signal` aborts when a newer run replaces it. */
export type SessionPrefetch = (signal: AbortSignal) => Promise<unknown>;

export interface OperatorSessionOptions {
  bus: IEventBus;
  store: OperatorSessionStore;
  /** The tokens the HTTP client hooks read synchronously. */
  tokens: Pick<SessionService, 'setOperatorSession' | 'clearOperatorSession'>;
  refresh: (refreshToken: string) => Promise<RefreshOutcome>;
  link?: LinkStatus;
  /** How long past its expiry an unrefreshed token may still be used offline (the shop's rule); 0 by default. */
  offlineGraceMs?: number;
  now?: () => number;
  random?: () => number;
  log?: Pick<Console, 'warn' | 'log'>;
}

export interface OperatorSession {
  getSnapshot(): OperatorSessionSnapshot;
  subscribe(listener: () => void): () => void;
  /** Follows the login topics and the link, and restores the stored session. Again after `stop`, restores again. */
  start(): void;
  /** Timers and calls in flight are dropped; what is stored stays for the next start. */
  stop(): void;
  /** A login: the authentication session the login module publishes. */
  signIn(session: unknown): void;
  /** The operator's own sign-out (or the shell's, with `notice`). */
  signOut(notice?: string | null): void;
  /** What to prefetch after each login and refresh; null while nothing is known to prefetch. */
  prefetchWith(run: SessionPrefetch | null): void;
}

const who = (operator: OperatorProfile | null | undefined) => operator?.name ?? operator?.id ?? 'do operador';

export const SESSION_NOTICES = {
  refused: (operator: OperatorProfile | null) => `A sessão de ${who(operator)} expirou. Entre de novo para continuar.`,
  expiredOffline: (operator: OperatorProfile | null) =>
    `A sessão de ${who(operator)} expirou sem conexão com o servidor para renová-la. Entre de novo quando a rede voltar.`,
  expiredAtStart: (operator: OperatorProfile | null) => `A sessão de ${who(operator)} expirou enquanto o caixa estava fechado. Entre de novo.`,
  offlineAtStart: (operator: OperatorProfile | null) =>
    `Sem conexão com o servidor para retomar a sessão de ${who(operator)}. Entre de novo quando a rede voltar.`,
} as const;

/**
 * The operator's session in the paired shell: login and logout from the
 * login topics, the token refreshed before it expires (with back-off while
 * the service cannot be reached), the session kept in the vault so that a
 * restart comes back signed in, and the offline prefetch after each login.
 * Every asynchronous result carries the epoch it started in and is dropped
 * when a login or logout happened meanwhile.
 */
export function createOperatorSession(options: OperatorSessionOptions): OperatorSession {
  const { bus, store, tokens, refresh, link, offlineGraceMs = 0, now = Date.now, random = Math.random, log = console } = options;
  let state: OperatorSessionSnapshot = { status: 'restoring', operator: null, sync: 'synced', notice: null };
  const listeners = new Set<() => void>();
  let running = false;
  let unsubscribers: Array<() => void> = [];
  let record: OperatorSessionRecord | null = null;
  let epoch = 0;
  let failures = 0;
  let inFlight: number | null = null;
  let refreshTimer: ReturnType<typeof setTimeout> | null = null;
  let expiryTimer: ReturnType<typeof setTimeout> | null = null;
  let publishingRefresh = false;
  let wasOnline = true;
  let prefetchRun: SessionPrefetch | null = null;
  let prefetchAbort: AbortController | null = null;
  let prefetchLimit: ReturnType<typeof setTimeout> | null = null;

  function update(next: Partial<OperatorSessionSnapshot>): void {
    state = { ...state, ...next };
    listeners.forEach((listener) => listener());
  }

  function persist(saved: OperatorSessionRecord | null): void {
    const write = saved === null ? store.clear() : store.save(encodeRecord(saved));
    write.catch((error: unknown) => log.warn('[shell-desktop] sessão do operador não gravada no cofre:', error));
  }

  function clearTimers(): void {
    if (refreshTimer !== null) clearTimeout(refreshTimer);
    if (expiryTimer !== null) clearTimeout(expiryTimer);
    refreshTimer = null;
    expiryTimer = null;
  }

  function at(when: number, action: () => void): ReturnType<typeof setTimeout> {
    const delay = Math.max(0, when - now());
    return setTimeout(() => (delay > MAX_TIMER_MS ? at(when, action) : action()), Math.min(delay, MAX_TIMER_MS));
  }

  function retryDelay(): number {
    return Math.max(1_000, Math.floor(random() * Math.min(REFRESH_RETRY_CAP_MS, REFRESH_RETRY_BASE_MS * 2 ** (failures - 1))));
  }

  function scheduleRefresh(): void {
    if (refreshTimer !== null) clearTimeout(refreshTimer);
    refreshTimer = null;
    if (record === null || !canRefresh(record, now())) return;
    const due = failures > 0 ? now() + retryDelay() : record.refreshAt;
    if (due === undefined) return;
    refreshTimer = at(due, () => {
      refreshTimer = null;
      runRefresh();
    });
  }

  function scheduleExpiry(): void {
    if (expiryTimer !== null) clearTimeout(expiryTimer);
    expiryTimer = null;
    if (record?.expiresAt === undefined) return;
    expiryTimer = at(record.expiresAt + offlineGraceMs, () => {
      expiryTimer = null;
      if (record !== null && isAccessExpired(record, now() - offlineGraceMs)) signOutBy(SESSION_NOTICES.expiredOffline(record.operator));
    });
  }

  /** Takes `next` as the session: in memory at once, in the vault in the background. */
  function adopt(next: OperatorSessionRecord, save: boolean): void {
    epoch += 1;
    failures = 0;
    record = next;
    tokens.setOperatorSession(next.accessToken);
    if (save) persist(next);
    scheduleRefresh();
    scheduleExpiry();
  }

  function stopPrefetch(): void {
    prefetchAbort?.abort();
    prefetchAbort = null;
    if (prefetchLimit !== null) clearTimeout(prefetchLimit);
    prefetchLimit = null;
  }

  function startPrefetch(): void {
    stopPrefetch();
    if (state.status !== 'signed-in' || prefetchRun === null || !running) return;
    const controller = new AbortController();
    prefetchAbort = controller;
    const finish = () => {
      if (prefetchAbort !== controller) return;
      stopPrefetch();
      update({ sync: 'synced' });
    };
    prefetchLimit = setTimeout(() => {
      log.warn(`[shell-desktop][offline] prefetch sem resposta em ${SYNC_SCREEN_LIMIT_MS / 1000} s: operação liberada`);
      finish();
    }, SYNC_SCREEN_LIMIT_MS);
    prefetchRun(controller.signal)
      .catch((error: unknown) => log.warn('[shell-desktop][offline] prefetch falhou:', error))
      .finally(finish);
  }

  function signedIn(next: OperatorSessionRecord, sync: SyncState, save: boolean): void {
    adopt(next, save);
    // The same operator keeps the same object, so that what shows the operator does not redraw at each refresh.
    const same = JSON.stringify(state.operator) === JSON.stringify(next.operator);
    update({ status: 'signed-in', operator: same ? state.operator : next.operator, sync, notice: null });
    startPrefetch();
  }

  function signOutBy(notice: string | null, announce = true): void {
    const wasSignedIn = state.status === 'signed-in';
    epoch += 1;
    clearTimers();
    stopPrefetch();
    failures = 0;
    record = null;
    tokens.clearOperatorSession();
    persist(null);
    update({ status: 'signed-out', operator: null, sync: 'synced', notice });
    if (notice !== null) log.warn(`[shell-desktop] operador desconectado: ${notice}`);
    // Modules that follow the login (the login screen among them) learn it as from a logout.
    if (announce && wasSignedIn) bus.publish({ topic: SESSION_TOPICS.clear, payload: {} });
  }

  /** A refresh answered `renewed`: the new session, keeping what the answer leaves out. */
  function renewedRecord(previous: OperatorSessionRecord, session: unknown): OperatorSessionRecord | null {
    const next = recordFromAuthSession(session, now());
    if (next === null) return null;
    const hasUser = typeof session === 'object' && session !== null && 'user' in session;
    return {
      ...next,
      ...(next.refreshToken === undefined && previous.refreshToken !== undefined ? { refreshToken: previous.refreshToken } : {}),
      ...(next.refreshExpiresAt === undefined && previous.refreshExpiresAt !== undefined ? { refreshExpiresAt: previous.refreshExpiresAt } : {}),
      operator: hasUser ? next.operator : previous.operator,
    };
  }

  function runRefresh(): void {
    const current = record;
    if (!running || current === null || current.refreshToken === undefined || inFlight === epoch) return;
    const mine = epoch;
    inFlight = mine;
    const restoring = state.status === 'restoring';
    refresh(current.refreshToken)
      .catch((error: unknown): RefreshOutcome => ({ kind: 'unavailable', reason: String(error) }))
      .then((outcome) => {
        if (inFlight === mine) inFlight = null;
        if (!running || mine !== epoch) return;
        const next = outcome.kind === 'renewed' ? renewedRecord(current, outcome.session) : null;
        if (next !== null) {
          log.log('[shell-desktop] token do operador renovado');
          signedIn(next, restoring ? 'synced' : 'refresh', true);
          publishingRefresh = true;
          try {
            bus.publish({ topic: SESSION_TOPICS.refreshed, payload: { session: outcome.kind === 'renewed' ? outcome.session : null } });
          } finally {
            publishingRefresh = false;
          }
          return;
        }
        if (outcome.kind === 'refused') {
          signOutBy(restoring ? SESSION_NOTICES.expiredAtStart(current.operator) : SESSION_NOTICES.refused(current.operator));
          return;
        }
        const reason = outcome.kind === 'unavailable' ? outcome.reason : 'resposta sem accessToken';
        if (restoring) {
          signOutBy(SESSION_NOTICES.offlineAtStart(current.operator));
          return;
        }
        failures += 1;
        log.warn(`[shell-desktop] renovação do token do operador falhou (${reason}); nova tentativa (${failures})`);
        scheduleRefresh();
      });
  }

  function restore(): void {
    const mine = epoch;
    update({ status: 'restoring', operator: null, sync: 'synced' });
    store
      .load()
      .catch(() => null)
      .then((stored) => {
        if (!running || mine !== epoch) return;
        const found = decodeRecord(stored);
        if (found === null) {
          if (stored !== null) persist(null);
          update({ status: 'signed-out' });
          return;
        }
        if (!isAccessExpired(found, now())) {
          signedIn(found, 'synced', false);
          return;
        }
        if (canRefresh(found, now())) {
          record = found;
          runRefresh();
          return;
        }
        signOutBy(SESSION_NOTICES.expiredAtStart(found.operator), false);
      });
  }

  function onLinkChange(): void {
    const online = link?.isOnline() ?? true;
    const cameBack = online && !wasOnline;
    wasOnline = online;
    // The link is back: an overdue refresh goes now, spread so that a fleet does not come back at once.
    if (!cameBack || record === null || failures === 0 || inFlight !== null) return;
    if (refreshTimer !== null) clearTimeout(refreshTimer);
    refreshTimer = setTimeout(
      () => {
        refreshTimer = null;
        runRefresh();
      },
      Math.floor(random() * ONLINE_SPREAD_MS),
    );
  }

  const onSet = (event: { payload?: unknown }) => {
    const session = (event.payload as { session?: unknown } | null | undefined)?.session;
    const next = recordFromAuthSession(session, now());
    if (next === null) return;
    signedIn(next, state.status === 'signed-in' ? 'refresh' : 'first', true);
  };

  // A module that refreshed the token itself: taken as the new token of the same session.
  const onRefreshed = (event: { payload?: unknown }) => {
    if (publishingRefresh || record === null || state.status !== 'signed-in') return;
    const next = renewedRecord(record, (event.payload as { session?: unknown } | null | undefined)?.session);
    if (next !== null) signedIn(next, 'refresh', true);
  };

  const onClear = () => {
    if (state.status === 'signed-out') return;
    signOutBy(null, false);
  };

  return {
    getSnapshot: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    start() {
      if (running) return;
      running = true;
      wasOnline = link?.isOnline() ?? true;
      unsubscribers = [
        bus.subscribe(SESSION_TOPICS.set, onSet),
        bus.subscribe(SESSION_TOPICS.refreshed, onRefreshed),
        bus.subscribe(SESSION_TOPICS.clear, onClear),
        ...(link ? [link.subscribe(onLinkChange)] : []),
      ];
      restore();
    },
    stop() {
      if (!running) return;
      running = false;
      epoch += 1;
      unsubscribers.forEach((unsubscribe) => unsubscribe());
      unsubscribers = [];
      clearTimers();
      stopPrefetch();
      inFlight = null;
    },
    signIn: (session) => onSet({ payload: { session } }),
    signOut(notice = null) {
      if (state.status === 'signed-out') return;
      signOutBy(notice);
    },
    prefetchWith(run) {
      prefetchRun = run;
      if (state.status === 'signed-in') startPrefetch();
    },
  };
}
