import { invoke, onHostEvent } from '@mfe/desktop';

/** The host event telling the page that a second start forwarded deep links. */
export const OPEN_URL_EVENT = 'deep-link://new-url';

// Links taken from the host by a consumer that went away before it could
// handle them; the next consumer of this page gets them first.
let putBack: string[] = [];

/**
 * Every deep link the host holds that no page has taken yet: the start link of
 * the process (once, so a reload never submits a one-time pairing link again),
 * then the links forwarded by later starts, oldest first.
 */
export async function takeDeepLinks(): Promise<string[]> {
  const fromHost = (await invoke('deep_link.get_current')) ?? [];
  const urls = [...putBack, ...fromHost];
  putBack = [];
  return urls;
}

/** Hands links taken but not handled back to the next consumer of this page. */
export function putBackDeepLinks(urls: readonly string[]): void {
  putBack = [...urls, ...putBack];
}

/** Calls `handler` whenever a second start forwarded links; they wait in the host until taken. */
export function onDeepLinksForwarded(handler: () => void): () => void {
  return onHostEvent(OPEN_URL_EVENT, () => handler());
}
