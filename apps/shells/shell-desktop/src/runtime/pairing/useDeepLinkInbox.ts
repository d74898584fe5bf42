import { shellErrorMessage } from '@mfe/shell-messages';
import { useEffect, useRef } from 'react';

import { onDeepLinksForwarded, putBackDeepLinks, takeDeepLinks } from '../../platform/host/deepLinks';

/** Where a delivery came from: the links waiting when the consumer mounted, or a later forward. */
export type DeepLinkSource = 'cold-start' | 'open-url';

/**
 * Takes the deep links waiting in the host when the component mounts and
 * whenever a second start forwards more, one take at a time, and hands each
 * non-empty delivery to the latest `onLinks`. Links taken after unmount are
 * put back for the next consumer of the page.
 */
export function useDeepLinkInbox(onLinks: (urls: string[], source: DeepLinkSource) => void): void {
  const latest = useRef(onLinks);
  latest.current = onLinks;

  useEffect(() => {
    let mounted = true;
    let taking: Promise<void> = Promise.resolve();
    const take = (source: DeepLinkSource) => {
      taking = taking.then(async () => {
        try {
          const urls = await takeDeepLinks();
          if (urls.length === 0) return;
          if (mounted) latest.current(urls, source);
          else putBackDeepLinks(urls);
        } catch (error) {
          console.warn('[deeplink] getCurrent falhou:', shellErrorMessage(error));
        }
      });
    };
    // Subscribed before the first take: a forward in between is taken by one of the two.
    const unsubscribe = onDeepLinksForwarded(() => take('open-url'));
    take('cold-start');
    return () => {
      mounted = false;
      unsubscribe();
    };
  }, []);
}
