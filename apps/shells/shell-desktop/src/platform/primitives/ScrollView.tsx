import type { ScrollViewProps } from '@mfe/interface';
import type { CSSProperties } from 'react';

import { rnToDomProps } from './rnToDomProps';

export const SCROLL_HIDE_CLASS = 'mfe-scroll-hide';

const VERTICAL: CSSProperties = { overflowY: 'auto', overflowX: 'hidden', display: 'flex', flexDirection: 'column', scrollbarWidth: 'none' };
const HORIZONTAL: CSSProperties = { overflowX: 'auto', overflowY: 'hidden', display: 'flex', flexDirection: 'row', scrollbarWidth: 'none' };

let scrollbarRuleAdopted = false;

// Engines without `scrollbar-width` still draw scrollbars; a constructed
// stylesheet hides them too (a style element would need the page's nonce).
function adoptScrollbarRule(): void {
  if (scrollbarRuleAdopted || typeof document === 'undefined' || typeof CSSStyleSheet === 'undefined') return;
  scrollbarRuleAdopted = true;
  try {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(`.${SCROLL_HIDE_CLASS}::-webkit-scrollbar { display: none; }`);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  } catch {
    // The inline scrollbar-width is enough where the engine knows it.
  }
}

export function ScrollView({ horizontal, style, children, ...rest }: ScrollViewProps) {
  adoptScrollbarRule();
  return (
    <div {...rnToDomProps(rest)} className={SCROLL_HIDE_CLASS} style={{ ...(horizontal ? HORIZONTAL : VERTICAL), ...style }}>
      {children}
    </div>
  );
}
