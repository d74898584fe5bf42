import { createContext, useContext, useMemo, type ReactNode } from 'react';
import type { DesignTokens } from '../documents/designTokens';
import type { LayoutDefinition, LayoutVariant } from '../documents/layout';
import { createRequiredContext } from './createRequiredContext';
import type { Orientation } from './runtimeTypes';
import { useRelayedTheme, useReportThemeToRelay } from './themeRelay';

const theme = createRequiredContext<DesignTokens>('useTheme', 'ThemeProvider');
const layout = createRequiredContext<LayoutDefinition>('useLayout', 'LayoutProvider');

export interface SublayoutContextValue {
  sublayout: string;
  setSublayout: (sublayoutId: string) => void;
}
const sublayout = createRequiredContext<SublayoutContextValue>('useSublayout', 'SublayoutProvider');

const OrientationContext = createContext<Orientation | null>(null);
OrientationContext.displayName = 'OrientationProvider';

export function ThemeProvider(props: { tokens: DesignTokens; children?: ReactNode }) {
  useReportThemeToRelay(props.tokens);
  return <theme.Context.Provider value={props.tokens}>{props.children}</theme.Context.Provider>;
}
export const useTheme = theme.useRequired;
export const useThemeOptional = theme.useOptional;

/**
 * The theme in context, else the one a theme provider further down reported
 * to the nearest `ThemeRelayProvider`, else null. For UI mounted above the
 * theme provider that must still follow the loaded theme.
 */
export function useAmbientTheme(): DesignTokens | null {
  const own = useThemeOptional();
  const relayed = useRelayedTheme();
  return own ?? relayed;
}

export function LayoutProvider(props: { layout: LayoutDefinition; children?: ReactNode }) {
  return <layout.Context.Provider value={props.layout}>{props.children}</layout.Context.Provider>;
}
export const useLayout = layout.useRequired;

export function SublayoutProvider(props: SublayoutContextValue & { children?: ReactNode }) {
  const { sublayout: id, setSublayout, children } = props;
  const value = useMemo(() => ({ sublayout: id, setSublayout }), [id, setSublayout]);
  return <sublayout.Context.Provider value={value}>{children}</sublayout.Context.Provider>;
}
export const useSublayout = sublayout.useRequired;

export function OrientationProvider(props: { orientation: Orientation; children?: ReactNode }) {
  return <OrientationContext.Provider value={props.orientation}>{props.children}</OrientationContext.Provider>;
}
/** "landscape" outside a provider. */
export function useOrientation(): Orientation {
  return useContext(OrientationContext) ?? 'landscape';
}

/** The layout variant for the current orientation. */
export function useActiveLayout(): LayoutVariant {
  const definition = useLayout();
  return useOrientation() === 'portrait' ? definition.portrait : definition.landscape;
}
