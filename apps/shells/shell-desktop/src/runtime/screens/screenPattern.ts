/** One segment of a screen's route pattern. */
export type PatternSegment =
  | { kind: 'literal'; value: string }
  | { kind: 'param'; name: string }
  | { kind: 'catchAll'; name: string };

const CATCH_ALL_SUFFIX = '**';

/**
 * Splits a pattern into non-empty, percent-decoded segments. Throws the
 * pattern's configuration error; a segment that does not decode is one.
 */
export function parseScreenPattern(pattern: string): PatternSegment[] {
  const segments = pattern
    .split('/')
    .filter((raw) => raw.length > 0)
    .map((raw): PatternSegment => {
      let segment: string;
      try {
        segment = decodeURIComponent(raw);
      } catch {
        throw new Error(`Invalid percent-encoding in pattern: ${pattern}`);
      }
      if (!segment.startsWith(':')) return { kind: 'literal', value: segment };
      if (segment.endsWith(CATCH_ALL_SUFFIX)) {
        const name = segment.slice(1, -CATCH_ALL_SUFFIX.length);
        if (name.length === 0) throw new Error(`Invalid catch-all param in pattern: ${pattern}`);
        return { kind: 'catchAll', name };
      }
      const name = segment.slice(1);
      if (name.length === 0) throw new Error(`Invalid empty param in pattern: ${pattern}`);
      return { kind: 'param', name };
    });
  const catchAlls = segments.filter((segment) => segment.kind === 'catchAll').length;
  if (catchAlls > 1) throw new Error(`Pattern "${pattern}" must have at most one catch-all segment (**).`);
  if (catchAlls === 1 && segments.at(-1)?.kind !== 'catchAll') {
    throw new Error(`Catch-all in "${pattern}" must be the last segment.`);
  }
  return segments;
}

const WEIGHTS = { literal: 10, param: 2, catchAll: 0.5 } as const;

/** Literal segments count most; a pattern without segments ("/") beats all. */
export function patternSpecificity(segments: readonly PatternSegment[]): number {
  if (segments.length === 0) return 1000;
  return segments.reduce((sum, segment) => sum + WEIGHTS[segment.kind], 0);
}

/** The bound parameters when the URL segments fit the pattern, else null. */
export function matchSegments(pattern: readonly PatternSegment[], url: readonly string[]): Record<string, string> | null {
  const params: Record<string, string> = {};
  for (let index = 0; index < pattern.length; index += 1) {
    const segment = pattern[index]!;
    if (segment.kind === 'catchAll') {
      const rest = url.slice(index);
      if (rest.length === 0) return null;
      params[segment.name] = rest.join('/');
      return params;
    }
    const value = url[index];
    if (value === undefined) return null;
    if (segment.kind === 'literal' && segment.value !== value) return null;
    if (segment.kind === 'param') params[segment.name] = value;
  }
  return url.length === pattern.length ? params : null;
}
