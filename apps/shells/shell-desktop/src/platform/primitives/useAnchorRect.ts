import type { OverlayAnchor } from '@mfe/interface';
import { useLayoutEffect, useState } from 'react';

import { sameRect, type AnchorRect } from './overlayLayout';

/** The main region's marker, set by the layout renderer. */
export const MAIN_SECTION_SELECTOR = '[data-layout-section="main"]';

function findMain(): Element | null {
  return document.querySelector(MAIN_SECTION_SELECTOR);
}

export function measureAnchor(anchor: OverlayAnchor): AnchorRect | null {
  if (anchor === 'viewport') return { top: 0, left: 0, width: window.innerWidth, height: window.innerHeight };
  const main = findMain();
  if (!main) return null;
  const { top, left, width, height } = main.getBoundingClientRect();
  return { top, left, width, height };
}

/**
 * The anchor's rectangle, measured again whenever the anchor, the document
 * or the window changes size and on any scroll in the page. Null while the
 * anchor does not exist.
 */
export function useAnchorRect(anchor: OverlayAnchor): AnchorRect | null {
  const [rect, setRect] = useState<AnchorRect | null>(() => measureAnchor(anchor));

  useLayoutEffect(() => {
    let observedMain: Element | null = null;
    const resizes = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => update());

    function update() {
      if (anchor === 'main' && resizes) {
        // The layout may mount or replace its main region after the overlay.
        const main = findMain();
        if (main !== observedMain) {
          if (observedMain) resizes.unobserve(observedMain);
          if (main) resizes.observe(main);
          observedMain = main;
        }
      }
      const next = measureAnchor(anchor);
      setRect((current) => (sameRect(current, next) ? current : next));
    }

    if (anchor === 'main') resizes?.observe(document.documentElement);
    update();
    window.addEventListener('resize', update);
    window.addEventListener('scroll', update, true);
    return () => {
      resizes?.disconnect();
      window.removeEventListener('resize', update);
      window.removeEventListener('scroll', update, true);
    };
  }, [anchor]);

  return rect;
}
