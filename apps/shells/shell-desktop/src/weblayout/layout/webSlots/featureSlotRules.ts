import type { DesignTokens } from '@mfe/interface';
import type { CSSProperties } from 'react';

type PropsRecord = Record<string, unknown>;

export const isRecord = (value: unknown): value is PropsRecord => typeof value === 'object' && value !== null && !Array.isArray(value);
const recordOrEmpty = (value: unknown): PropsRecord => (isRecord(value) ? value : {});

export interface FeatureSlotPropsSources {
  featureId: string;
  sublayoutScope?: unknown;
  featureInputs?: unknown;
  featureStates?: unknown;
  input?: unknown;
  signals: unknown;
  featureProps?: unknown;
}

/**
 * The initial properties of a mounted feature, later sources winning: the
 * catalogue scope, the layout's declared defaults for the feature, its
 * prepared state, the slot's `input`, the computed layout signals, and last
 * the slot's explicit `featureProps`.
 */
export function featureSlotInitialProps(sources: FeatureSlotPropsSources): PropsRecord {
  const { featureId } = sources;
  const featureInput = recordOrEmpty(sources.featureInputs)[featureId];
  const state = recordOrEmpty(sources.featureStates)[featureId];
  return {
    ...recordOrEmpty(sources.sublayoutScope),
    ...recordOrEmpty(featureInput),
    ...recordOrEmpty(isRecord(state) ? state.props : undefined),
    ...recordOrEmpty(sources.input),
    shellLayoutSignals: sources.signals,
    ...recordOrEmpty(sources.featureProps),
  };
}

const CARD_SHADOW = '0 8px 24px rgba(0,0,0,0.12)';

/** The wrapper of a feature slot, or null when it needs none. */
export function featureSlotWrapperStyle(variant: string, theme: DesignTokens | null, wrapperStyle: unknown): CSSProperties | null {
  const card: CSSProperties =
    variant === 'card'
      ? {
          background: theme?.colors?.surface,
          borderRadius: theme?.borders?.radiusXl ?? theme?.borders?.radiusLg ?? 24,
          padding: theme?.spacing?.lg,
          boxShadow: theme?.shadows?.lg ?? CARD_SHADOW,
        }
      : {};
  const style: CSSProperties = { ...card, ...(recordOrEmpty(wrapperStyle) as CSSProperties) };
  for (const key of Object.keys(style) as (keyof CSSProperties)[]) if (style[key] === undefined) delete style[key];
  return Object.keys(style).length === 0 ? null : style;
}
