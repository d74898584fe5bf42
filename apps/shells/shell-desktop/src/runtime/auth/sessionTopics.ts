import type { IEventBus } from '@mfe/interface';

import type { SessionService } from './sessionService';

/** Topics of the operator login on the paired shell's event bus. */
export const SESSION_TOPICS = {
  set: 'shell.auth.session.set',
  refreshed: 'shell.auth.session.refreshed',
  clear: 'shell.auth.session.clear',
} as const;

/** `session.accessToken` of a login event's payload, when it is a non-empty string. */
export function sessionAccessToken(payload: unknown): string | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const session = (payload as { session?: unknown }).session;
  if (typeof session !== 'object' || session === null) return null;
  const token = (session as { accessToken?: unknown }).accessToken;
  return typeof token === 'string' && token.length > 0 ? token : null;
}

/** Keeps the operator session in step with the login topics; returns the unsubscribe function. */
export function followSessionTopics(bus: IEventBus, session: Pick<SessionService, 'setOperatorSession' | 'clearOperatorSession'>): () => void {
  const startOrReplace = (event: { payload?: unknown }) => {
    const token = sessionAccessToken(event.payload);
    if (token !== null) session.setOperatorSession(token);
  };
  const unsubscribers = [
    bus.subscribe(SESSION_TOPICS.set, startOrReplace),
    bus.subscribe(SESSION_TOPICS.refreshed, startOrReplace),
    bus.subscribe(SESSION_TOPICS.clear, () => session.clearOperatorSession()),
  ];
  return () => unsubscribers.forEach((unsubscribe) => unsubscribe());
}
