import type { ViewProps } from '@mfe/interface';
import { createElement, useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from 'react';

import { rnToDomProps } from './rnToDomProps';
import { resolveSemanticTag } from './semanticTag';

const BASE: CSSProperties = { display: 'flex', flexDirection: 'column', alignItems: 'stretch', minWidth: 0 };

export function View({ semanticTag, style, hoverStyle, onPress, children, ...rest }: ViewProps) {
  const [hovered, setHovered] = useState(false);
  const pressable = typeof onPress === 'function';
  const dom = rnToDomProps(rest);

  const merged: CSSProperties = {
    ...BASE,
    ...(pressable ? { cursor: 'pointer' } : null),
    ...style,
    ...(hoverStyle && hovered ? hoverStyle : null),
  };
  if (hoverStyle) {
    const { onMouseEnter, onMouseLeave } = rest as { onMouseEnter?: (event: MouseEvent) => void; onMouseLeave?: (event: MouseEvent) => void };
    dom.onMouseEnter = (event: MouseEvent) => {
      setHovered(true);
      onMouseEnter?.(event);
    };
    dom.onMouseLeave = (event: MouseEvent) => {
      setHovered(false);
      onMouseLeave?.(event);
    };
  }
  if (pressable) {
    dom.role = 'button';
    // Reachable by Tab like a button, unless the caller placed it in the order itself.
    dom.tabIndex ??= 0;
    // A pressable view inside another one handles its own press only.
    dom.onClick = (event: MouseEvent) => {
      event.stopPropagation();
      onPress();
    };
    const { onKeyDown } = rest as { onKeyDown?: (event: KeyboardEvent) => void };
    dom.onKeyDown = (event: KeyboardEvent) => {
      onKeyDown?.(event);
      // Only keys pressed on the view itself: a field inside it keeps its Enter and Space.
      if (event.defaultPrevented || event.target !== event.currentTarget) return;
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      event.stopPropagation();
      onPress();
    };
  }
  return createElement(resolveSemanticTag(semanticTag, 'div'), { ...dom, style: merged }, children);
}
