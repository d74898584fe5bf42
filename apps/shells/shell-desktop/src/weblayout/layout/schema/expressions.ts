import { useThemeOptional, type DesignTokens } from '@mfe/interface';
import type { CSSProperties } from 'react';
import { useMemo } from 'react';
import { useLocation } from 'react-router-dom';

import type { MfeEntry } from '@mfe/mfe-loader';
import { getByPath, isRecord } from '../jsonHelpers';
import type { WebSlotProps } from '../types';

/** What the expressions of a slot's configuration and nodes can read. */
export interface ResolverContext {
  theme: DesignTokens | Record<string, unknown>;
  shell: {
    currentTheme: string;
    availableThemes: string[];
    sublayout: string;
    availableSublayouts: string[];
    layoutLocked: boolean;
    mfeList: MfeEntry[];
  };
  route: {
    pathname: string;
    segments: string[];
    params: Record<string, string>;
    query: Record<string, string | string[]>;
  };
  screen: { data: Record<string, unknown> };
}

export type SchemaNode = Record<string, unknown>;

const ROOTS = ['theme', 'shell', 'route', 'screen'] as const;

function resolveExpression(text: string, context: ResolverContext): unknown {
  for (const root of ROOTS) {
    const prefix = `$${root}.`;
    if (text.startsWith(prefix)) return getByPath(context[root], text.slice(prefix.length));
  }
  return text;
}

/** Whole-string "$theme."/"$shell."/"$route."/"$screen." references resolved, at any depth. */
export function resolveValue(value: unknown, context: ResolverContext): unknown {
  if (typeof value === 'string') return value.startsWith('$') ? resolveExpression(value, context) : value;
  if (Array.isArray(value)) return value.map((item) => resolveValue(item, context));
  if (isRecord(value)) return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, resolveValue(item, context)]));
  return value;
}

export function resolveText(value: unknown, context: ResolverContext): string | undefined {
  const resolved = resolveValue(value, context);
  return typeof resolved === 'string' ? resolved : undefined;
}

export function resolveStyle(value: unknown, context: ResolverContext): CSSProperties | undefined {
  const resolved = resolveValue(value, context);
  return isRecord(resolved) ? (resolved as CSSProperties) : undefined;
}

export function resolveHtmlProps(value: unknown, context: ResolverContext): Record<string, unknown> | undefined {
  const resolved = resolveValue(value, context);
  return isRecord(resolved) ? resolved : undefined;
}

/** Records of the list; one level of nested lists is flattened; anything else is dropped. */
export function resolveNodeList(value: unknown): SchemaNode[] {
  if (!Array.isArray(value)) return [];
  const nodes: SchemaNode[] = [];
  for (const item of value) {
    if (isRecord(item)) nodes.push(item);
    else if (Array.isArray(item)) nodes.push(...item.filter(isRecord));
  }
  return nodes;
}

export function buildResolverContext(
  props: WebSlotProps,
  theme: DesignTokens | null | undefined,
  pathname: string,
): ResolverContext {
  const match = props.matchedScreen;
  return {
    theme: theme ?? {},
    shell: {
      currentTheme: props.currentTheme,
      availableThemes: props.availableThemes,
      sublayout: props.sublayout,
      availableSublayouts: props.availableSublayouts,
      layoutLocked: props.layoutLocked,
      mfeList: props.mfeList,
    },
    route: {
      pathname,
      segments: pathname.split('/').filter((part) => part.length > 0),
      params: match?.params ?? {},
      query: match?.query ?? {},
    },
    screen: { data: isRecord(match?.screen.data) ? match.screen.data : {} },
  };
}

/** The resolver context of a slot, rebuilt when the theme, the location or the slot's props change. */
export function useResolverContext(props: WebSlotProps): ResolverContext {
  const theme = useThemeOptional();
  const { pathname } = useLocation();
  return useMemo(() => buildResolverContext(props, theme, pathname), [props, theme, pathname]);
}
