const HTTP_URL = /^https?:\/\//i;
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/**
 * "mfeproxy://proxy/" + the whole URL as a URI component; anything that is not
 * an absolute HTTP(S) URL (an mfeproxy URL included) passes unchanged.
 */
export function toMfeProxyUrl(remoteUrl: string): string {
  if (!HTTP_URL.test(remoteUrl)) return remoteUrl;
  // encodeURIComponent throws on a lone surrogate; this function must not.
  return `mfeproxy://proxy/${encodeURIComponent(remoteUrl.replace(LONE_SURROGATE, '\uFFFD'))}`;
}
