import type { ViewProps } from '@mfe/interface';
import { createElement, useState, type CSSProperties, type MouseEvent } from 'react';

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
    // A pressable view inside another one handles its own press only.
    dom.onClick = (event: MouseEvent) => {
      event.stopPropagation();
      onPress();
    };
  }
  return createElement(resolveSemanticTag(semanticTag, 'div'), { ...dom, style: merged }, children);
}
