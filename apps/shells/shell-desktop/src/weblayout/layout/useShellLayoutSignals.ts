import { useOrientation, useThemeOptional, type DesignTokens } from '@mfe/interface';
import { useEffect, useState } from 'react';

import type { ShellLayoutSignals } from './types';

export interface SignalColumns {
  sm?: number;
  md?: number;
  lg?: number;
}

const DEFAULT_BREAKPOINTS = { sm: 520, md: 960, lg: 1280 };
const DEFAULT_COLUMNS = { sm: 1, md: 2, lg: 3 };

/** Neutral viewport signals for a width (none outside a window), orientation and theme. */
export function computeLayoutSignals(
  width: number | undefined,
  orientation: 'landscape' | 'portrait',
  tokens: Pick<DesignTokens, 'breakpoints'> | null | undefined,
  columns: SignalColumns = {},
): ShellLayoutSignals {
  const bp = { ...DEFAULT_BREAKPOINTS, ...tokens?.breakpoints };
  const cols = {
    sm: columns.sm ?? DEFAULT_COLUMNS.sm,
    md: columns.md ?? DEFAULT_COLUMNS.md,
    lg: columns.lg ?? DEFAULT_COLUMNS.lg,
  };
  const portrait = orientation === 'portrait';
  let breakpoint: ShellLayoutSignals['breakpoint'];
  if (width === undefined) breakpoint = 'lg';
  else if (width < 480) breakpoint = 'xs';
  else if (width < bp.sm) breakpoint = 'sm';
  else if (width < bp.md) breakpoint = 'md';
  else if (width < bp.lg) breakpoint = 'lg';
  else breakpoint = 'xl';

  let columnCount: number;
  if (width === undefined) columnCount = portrait ? Math.min(2, cols.md) : cols.lg;
  else if (portrait) columnCount = width < 400 ? cols.sm : Math.min(2, cols.md);
  else columnCount = width < bp.sm ? cols.sm : width < bp.md ? cols.md : cols.lg;

  const narrow = width !== undefined && width < bp.sm;
  const belowMd = width !== undefined && width < bp.md;
  return {
    orientation,
    breakpoint,
    columnCount,
    density: portrait || narrow ? 'compact' : 'comfortable',
    layoutVariant: portrait || belowMd ? 'mobile' : 'desktop',
  };
}

function windowWidth(): number | undefined {
  return typeof window === 'undefined' ? undefined : window.innerWidth;
}

/** `computeLayoutSignals` for the window, following its resizes. */
export function useShellLayoutSignals(columns?: SignalColumns): ShellLayoutSignals {
  const orientation = useOrientation();
  const tokens = useThemeOptional();
  const [width, setWidth] = useState(windowWidth);
  useEffect(() => {
    if (typeof window === 'undefined') return undefined;
    const onResize = () => setWidth(window.innerWidth);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return computeLayoutSignals(width, orientation, tokens, columns);
}
