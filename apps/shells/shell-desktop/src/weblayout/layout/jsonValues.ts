import type { CSSProperties } from 'react';

import { isRecord } from '@mfe/interface';

import type { SectionPosition, SemanticTag } from './types';

export { isRecord };

export function asRecord(value: unknown): Record<string, unknown> {
  return isRecord(value) ? value : {};
}

/** A non-blank string, untrimmed; else undefined. */
export function readString(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim().length > 0 ? value : undefined;
}

export function readStyle(value: unknown): CSSProperties | undefined {
  return isRecord(value) ? (value as CSSProperties) : undefined;
}

const SEMANTIC_TAGS: readonly SemanticTag[] = ['header', 'main', 'aside', 'footer', 'nav', 'div'];
const POSITIONS: readonly SectionPosition[] = ['top', 'bottom', 'left', 'right', 'center'];

/** Only the tags a section may be drawn as; anything else is not a tag at all. */
export function readSemanticTag(value: unknown): SemanticTag | undefined {
  return SEMANTIC_TAGS.includes(value as SemanticTag) ? (value as SemanticTag) : undefined;
}

export function readPosition(value: unknown): SectionPosition | undefined {
  return POSITIONS.includes(value as SectionPosition) ? (value as SectionPosition) : undefined;
}

export function readNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}
