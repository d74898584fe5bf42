import { isAuthSession, LOGIN_TOPICS, refreshDelayMs, type AuthSession } from './authSession';

/** What the refresher needs of the shell, captured at login: the shell's client and bus outlive the login screen. */
export interface RefreshContext {
  authUrl: string;
  post(url: string, body: { refreshToken: string }): Promise<unknown>;
  publish(topic: string, payload?: unknown): void;
  /** Subscribes to the shell's logout; returns the unsubscribe function. */
  onClear(handler: () => void): () => void;
}

/**
 * Renews the operator's token before it expires, for as long as the session
 * lasts: it lives with this module, not with the login screen, which is gone
 * as soon as the operator is in.
 */
export function createOperatorRefresh() {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let unfollow: (() => void) | undefined;

  function stop(): void {
    clearTimeout(timer);
    timer = undefined;
    unfollow?.();
    unfollow = undefined;
  }

  function schedule(session: AuthSession, context: RefreshContext): void {
    clearTimeout(timer);
    const delay = refreshDelayMs(session.expiresIn);
    const { refreshToken } = session;
    if (delay === null || !refreshToken) return;
    timer = setTimeout(() => {
      context.post(`${context.authUrl}/auth/v1/refresh`, { refreshToken }).then(
        (next) => {
          // A logout while the refresh was on its way wins.
          if (unfollow === undefined || !isAuthSession(next)) return;
          context.publish(LOGIN_TOPICS.refreshed, { session: next });
          schedule(next, context);
        },
        () => {
          if (unfollow === undefined) return;
          stop();
          context.publish(LOGIN_TOPICS.clear);
        },
      );
    }, delay);
  }

  return {
    /** Follows a new session, replacing any earlier one. */
    start(session: AuthSession, context: RefreshContext): void {
      stop();
      unfollow = context.onClear(stop);
      schedule(session, context);
    },
    stop,
  };
}

export const operatorRefresh = createOperatorRefresh();
