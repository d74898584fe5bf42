import type { CSSProperties, ReactNode } from 'react';
import type { ScreenDefinition, SlotConfig } from '@mfe/interface';
import type { LoadedRemote } from '@mfe/mfe-loader';

import type { MfeEntry } from '@mfe/mfe-loader';
import type { MatchedScreen } from '../../runtime/screens/matchScreenForUrl';

/** A remote already loaded, handed to a slot so that it renders without loading. */
export type { LoadedRemote };

/** What every slot renderer receives. */
export interface WebSlotProps {
  mfeList: MfeEntry[];
  screens: ScreenDefinition[];
  availableThemes: string[];
  currentTheme: string;
  onThemeChange: (id: string) => void;
  availableSublayouts: string[];
  sublayout: string;
  onSublayoutChange: (id: string) => void;
  layoutLocked: boolean;
  matchedScreen: MatchedScreen | null;
  sublayoutScope?: { tenant?: string; site?: string };
  featureInputs?: Record<string, Record<string, unknown>>;
  featureStates: Record<string, { props?: Record<string, unknown> }>;
  preloaded: Record<string, LoadedRemote>;
  permissions?: string[];
  children?: ReactNode;
  /** The slot's own `props`. */
  config?: Record<string, unknown>;
  slot?: SlotConfig;
  routeQuery?: Record<string, string | string[]>;
}

export type WebSlotRenderer = (props: WebSlotProps) => ReactNode;

export type SemanticTag = 'header' | 'main' | 'aside' | 'footer' | 'nav' | 'div';
export type SectionPosition = 'top' | 'bottom' | 'left' | 'right' | 'center';

export interface DesktopChromeSection {
  id: string;
  semanticTag?: SemanticTag;
  position?: SectionPosition;
  sticky?: boolean;
  stickyGroup?: string;
  flex?: number;
  style?: CSSProperties;
  contentStyle?: CSSProperties;
  content?: ReactNode;
  hidden?: boolean;
}

export interface DesktopChromeContainerProps {
  direction?: 'column' | 'row';
  wrapperStyle?: CSSProperties | undefined;
  stickyStyle?: CSSProperties | undefined;
  innerStyle?: CSSProperties | undefined;
  sections: DesktopChromeSection[];
}

export interface CompositeHeroArea {
  id: string;
  style?: CSSProperties;
  content?: ReactNode;
  hidden?: boolean;
}

export interface CompositeHeroProps {
  wrapperStyle?: CSSProperties | undefined;
  gridStyle?: CSSProperties | undefined;
  areas: CompositeHeroArea[];
}

export interface ShellLayoutSignals {
  orientation: 'landscape' | 'portrait';
  breakpoint: 'xs' | 'sm' | 'md' | 'lg' | 'xl';
  columnCount: number;
  density: 'comfortable' | 'compact';
  layoutVariant: 'desktop' | 'mobile';
}
