export type FetchRoute = 'webview' | 'host';

/** The URL text of a fetch call: the string, the URL's full text or the request's url. */
export function fetchUrlOf(input: RequestInfo | URL): string {
  if (typeof input === 'string') return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

const HTTP_URL = /^https?:\/\//i;

export function isAbsoluteHttpUrl(url: string): boolean {
  return HTTP_URL.test(url);
}

/**
 * Cross-origin HTTP(S) goes to the host's fetch bridge. The command bridge's
 * own endpoints stay on the web view's fetch: the host bridge runs over them,
 * so routing them there would recurse without end.
 */
export function routeFetch(url: string, pageOrigin: string): FetchRoute {
  if (url.startsWith('ipc:') || url.startsWith('http://ipc.localhost')) return 'webview';
  if (!isAbsoluteHttpUrl(url)) return 'webview';
  try {
    return new URL(url).origin === pageOrigin ? 'webview' : 'host';
  } catch {
    return 'webview';
  }
}
