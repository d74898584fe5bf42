import type { MfeEntry } from '@mfe/mfe-loader';

export const REMOTES_CHECK_HASH = '#remotes-check';

/** What a test hands the check screen before opening it. */
export interface RemotesCheckInput {
  entries: MfeEntry[];
  services?: Record<string, string>;
}

declare global {
  interface Window {
    __remotesCheck?: RemotesCheckInput;
  }
}

/**
 * The remotes check screen mounts registry entries outside the paired
 * application; it opens only in a window under automation (a development
 * build's --automation option) and only when the address asks for it.
 */
export function isRemotesCheckRequested(navigatorLike: { webdriver?: boolean }, hash: string): boolean {
  return navigatorLike.webdriver === true && hash === REMOTES_CHECK_HASH;
}
