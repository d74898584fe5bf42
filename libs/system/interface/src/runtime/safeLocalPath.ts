// Parsing against a fixed special-scheme base shows what a browser would make
// of the path, whatever scheme the page itself was loaded from.
const PARSE_BASE = 'https://shell.invalid';

const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f]/;

/**
 * The one check for every path taken from a document or the URL before the
 * shell navigates to it: a single leading "/", no "\", no control characters,
 * and still on the page's origin once parsed ("/\evil" and "//evil" are not).
 */
export function safeLocalPath(candidate: unknown): string | null {
  if (typeof candidate !== 'string') return null;
  if (!candidate.startsWith('/') || candidate.startsWith('//')) return null;
  if (candidate.includes('\\') || CONTROL_CHARACTERS.test(candidate)) return null;
  try {
    return new URL(candidate, PARSE_BASE).origin === PARSE_BASE ? candidate : null;
  } catch {
    return null;
  }
}
