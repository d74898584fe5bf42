import { invoke, onHostEvent } from '@mfe/desktop';

/** The host event for URLs opened while the app runs (also those handed over by a second start). */
export const OPEN_URL_EVENT = 'deep-link://new-url';

/** The deep-link URLs this process was started with, or null. */
export function getCurrentDeepLinks(): Promise<string[] | null> {
  return invoke('deep_link.get_current');
}

/** Calls `handler` with the URLs of every later open; returns the unsubscribe function. */
export function onOpenUrl(handler: (urls: string[]) => void): () => void {
  return onHostEvent(OPEN_URL_EVENT, (payload) => {
    if (Array.isArray(payload)) handler(payload.filter((url): url is string => typeof url === 'string'));
  });
}
