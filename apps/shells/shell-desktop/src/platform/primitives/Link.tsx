import type { LinkProps } from '@mfe/interface';
import type { MouseEvent } from 'react';

import { rnToDomProps } from './rnToDomProps';

/** A plain primary click with no modifier key, left for the app to handle. */
export function isPlainPrimaryClick(event: Pick<MouseEvent, 'button' | 'defaultPrevented' | 'metaKey' | 'altKey' | 'ctrlKey' | 'shiftKey'>): boolean {
  return event.button === 0 && !event.defaultPrevented && !event.metaKey && !event.altKey && !event.ctrlKey && !event.shiftKey;
}

export function Link({ to, onPress, style, children, ...rest }: LinkProps) {
  const dom = rnToDomProps(rest);
  const ownClick = dom.onClick as ((event: MouseEvent<HTMLAnchorElement>) => void) | undefined;
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    ownClick?.(event);
    // Middle clicks and modified clicks keep the element's native behaviour.
    if (!onPress || !isPlainPrimaryClick(event)) return;
    event.preventDefault();
    onPress();
  };
  return (
    <a {...dom} href={to} style={style} onClick={onClick}>
      {children}
    </a>
  );
}
