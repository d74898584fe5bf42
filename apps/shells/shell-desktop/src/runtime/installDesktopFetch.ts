import { hostFetch, type FetchFunction } from '../platform/host/httpFetch';
import { fetchUrlOf, routeFetch } from '../platform/host/fetchRouting';

export function createDesktopFetch(webviewFetch: FetchFunction, bridgeFetch: FetchFunction, pageOrigin: () => string): FetchFunction {
  return (input, init) =>
    routeFetch(fetchUrlOf(input), pageOrigin()) === 'host' ? bridgeFetch(input, init) : webviewFetch(input, init);
}

/** Replaces the global fetch with the routing wrapper; call once, before any request. */
export function installDesktopFetch(): void {
  const webviewFetch = globalThis.fetch.bind(globalThis);
  globalThis.fetch = createDesktopFetch(webviewFetch, hostFetch, () => window.location.origin);
}
