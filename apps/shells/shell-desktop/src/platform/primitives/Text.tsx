import type { TextProps } from '@mfe/interface';
import { createElement, type CSSProperties } from 'react';

import { rnToDomProps } from './rnToDomProps';
import { resolveSemanticTag } from './semanticTag';

export function truncationStyle(numberOfLines: number | undefined): CSSProperties | null {
  if (numberOfLines === undefined || !(numberOfLines >= 1)) return null;
  if (numberOfLines === 1) return { whiteSpace: 'nowrap', overflow: 'hidden', textOverflow: 'ellipsis' };
  return { display: '-webkit-box', WebkitBoxOrient: 'vertical', WebkitLineClamp: numberOfLines, overflow: 'hidden' };
}

export function Text({ semanticTag, numberOfLines, style, children, ...rest }: TextProps) {
  const tag = resolveSemanticTag(semanticTag, 'span');
  const merged: CSSProperties = {
    ...truncationStyle(numberOfLines),
    ...(tag === 'span' ? null : { margin: 0 }),
    ...style,
  };
  return createElement(tag, { ...rnToDomProps({ ...rest, numberOfLines }), style: merged }, children);
}
