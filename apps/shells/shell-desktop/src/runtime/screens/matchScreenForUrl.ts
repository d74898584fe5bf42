import type { ScreenDefinition } from '@mfe/interface';

import { matchSegments, parseScreenPattern, patternSpecificity, type PatternSegment } from './screenPattern';

export interface MatchedScreen {
  screen: ScreenDefinition;
  path: string;
  search: string;
  params: Record<string, string>;
  query: Record<string, string | string[]>;
}

interface RoutableScreen {
  screen: ScreenDefinition;
  candidates: PatternSegment[][];
  specificity: number;
  firstCandidate: string;
}

export type PatternErrorReporter = (screen: ScreenDefinition, error: Error) => void;

const reported = new Set<string>();

/** Logs each broken pattern once per page, naming the screen. */
export const logPatternErrorOnce: PatternErrorReporter = (screen, error) => {
  const key = `${screen.id}\u0000${error.message}`;
  if (reported.has(key)) return;
  reported.add(key);
  console.error(`[shell-desktop] tela "${screen.id}" ignorada: ${error.message}`);
};

function normalizeUrlPath(path: string): string {
  if (path === '' || path === '/') return '/';
  const withSlash = path.startsWith('/') ? path : `/${path}`;
  return withSlash.length > 1 && withSlash.endsWith('/') ? withSlash.slice(0, -1) : withSlash;
}

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

function queryRecord(search: string): Record<string, string | string[]> {
  const query: Record<string, string | string[]> = {};
  for (const [key, value] of new URLSearchParams(search)) {
    const existing = query[key];
    if (existing === undefined) query[key] = value;
    else query[key] = Array.isArray(existing) ? [...existing, value] : [existing, value];
  }
  return query;
}

/**
 * Screens that can be routed, in matching order. Abstract screens, screens
 * without a text path and screens with a broken pattern are left out (the
 * last reported), so one bad screen never takes the others down.
 */
export function routableScreens(screens: readonly ScreenDefinition[], onPatternError: PatternErrorReporter = logPatternErrorOnce): RoutableScreen[] {
  const routable: RoutableScreen[] = [];
  for (const screen of screens) {
    if (screen.abstract === true || typeof screen.path !== 'string') continue;
    const patterns = [screen.path, ...(Array.isArray(screen.aliases) ? screen.aliases : [])].filter(
      (pattern): pattern is string => typeof pattern === 'string' && pattern.length > 0,
    );
    if (patterns.length === 0) continue;
    try {
      const candidates = patterns.map(parseScreenPattern);
      routable.push({
        screen,
        candidates,
        specificity: Math.max(...candidates.map(patternSpecificity)),
        firstCandidate: patterns[0]!,
      });
    } catch (error) {
      onPatternError(screen, error instanceof Error ? error : new Error(String(error)));
    }
  }
  const priority = (entry: RoutableScreen) => (typeof entry.screen.priority === 'number' ? entry.screen.priority : 0);
  return routable.sort(
    (a, b) =>
      priority(b) - priority(a) ||
      b.specificity - a.specificity ||
      (a.firstCandidate < b.firstCandidate ? 1 : a.firstCandidate > b.firstCandidate ? -1 : 0),
  );
}

/** The screen for a URL (path plus search string), or null. */
export function matchScreenForUrl(
  screens: readonly ScreenDefinition[],
  url: string,
  onPatternError?: PatternErrorReporter,
): MatchedScreen | null {
  if (screens.length === 0) return null;
  const cut = url.indexOf('?');
  const path = normalizeUrlPath(cut === -1 ? url : url.slice(0, cut));
  const search = cut === -1 ? '' : url.slice(cut);
  const segments = path.split('/').filter((segment) => segment.length > 0).map(decodeSegment);
  for (const entry of routableScreens(screens, onPatternError)) {
    for (const candidate of entry.candidates) {
      const params = matchSegments(candidate, segments);
      if (params) return { screen: entry.screen, path, search, params, query: queryRecord(search) };
    }
  }
  return null;
}
