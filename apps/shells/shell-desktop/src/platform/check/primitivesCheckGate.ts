export const PRIMITIVES_CHECK_HASH = '#primitives-check';

/**
 * The check screen opens only in a window under automation, which only a
 * development build of the host allows (its --automation option), and only
 * when the address asks for it.
 */
export function isPrimitivesCheckRequested(navigatorLike: { webdriver?: boolean }, hash: string): boolean {
  return navigatorLike.webdriver === true && hash === PRIMITIVES_CHECK_HASH;
}
