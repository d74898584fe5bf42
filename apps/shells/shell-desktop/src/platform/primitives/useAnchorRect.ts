import type { OverlayAnchor } from '@mfe/interface';
import { useLayoutEffect, useState } from 'react';

import { sameRect, type AnchorRect } from './overlayLayout';

/** The main region's marker, set by the layout renderer. */
export const MAIN_SECTION_SELECTOR = '[data-layout-section="main"]';

function findMain(): Element | null {
  return document.querySelector(MAIN_SECTION_SELECTOR);
}

export interface AnchorMeasure {
  rect: AnchorRect;
  /** Width of the window fixed layers are placed in; a right drawer is placed from its right edge. */
  viewportWidth: number;
}

function viewportWidth(): number {
  return document.documentElement.clientWidth || window.innerWidth;
}

export function measureAnchor(anchor: OverlayAnchor): AnchorMeasure | null {
  if (anchor === 'viewport') {
    return { rect: { top: 0, left: 0, width: window.innerWidth, height: window.innerHeight }, viewportWidth: viewportWidth() };
  }
  const main = findMain();
  if (!main) return null;
  const { top, left, width, height } = main.getBoundingClientRect();
  return { rect: { top, left, width, height }, viewportWidth: viewportWidth() };
}

function sameMeasure(a: AnchorMeasure | null, b: AnchorMeasure | null): boolean {
  if (a === null || b === null) return a === b;
  return a.viewportWidth === b.viewportWidth && sameRect(a.rect, b.rect);
}

/**
 * The anchor's rectangle, measured again whenever the anchor, the document
 * or the window changes size and on any scroll in the page. Null while the
 * anchor does not exist.
 */
export function useAnchorRect(anchor: OverlayAnchor): AnchorMeasure | null {
  const [measure, setMeasure] = useState<AnchorMeasure | null>(() => measureAnchor(anchor));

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
      setMeasure((current) => (sameMeasure(current, next) ? current : next));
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

  return measure;
}
