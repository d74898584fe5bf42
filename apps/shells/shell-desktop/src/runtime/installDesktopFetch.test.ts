import { describe, expect, test, vi } from 'vitest';

import { routeFetch, type FetchRoute } from '../platform/host/fetchRouting';
import { createDesktopFetch } from './installDesktopFetch';

const PAGE = 'app://localhost';

describe('routing decision', () => {
  test.each<[string, FetchRoute]>([
    ['/1.js', 'webview'],
    ['1.js', 'webview'],
    ['app://localhost/bundle.js', 'webview'],
    ['mfeproxy://proxy/https%3A%2F%2Fcdn%2Fx.js', 'webview'],
    ['ipc://localhost/plugin', 'webview'],
    ['http://ipc.localhost/cmd', 'webview'],
    ['http://ipc.localhost.evil.com/cmd', 'webview'],
    ['https://api.example.com/device/v1/heartbeat', 'host'],
    ['HTTPS://API.EXAMPLE.COM/x', 'host'],
    ['http://127.0.0.1:8080/x', 'host'],
    ['https://', 'webview'],
    ['data:text/plain,hi', 'webview'],
  ])('%s → %s', (url, route) => {
    expect(routeFetch(url, PAGE)).toBe(route);
  });

  test('a URL of the page origin itself stays in the web view', () => {
    expect(routeFetch('http://localhost:5173/api', 'http://localhost:5173')).toBe('webview');
  });
});

describe('the wrapper', () => {
  function setup() {
    const webview = vi.fn(async () => new Response('webview'));
    const host = vi.fn(async () => new Response('host'));
    return { webview, host, fetch: createDesktopFetch(webview, host, () => PAGE) };
  }

  test('passes the first argument and init unchanged to the chosen fetch', async () => {
    const { webview, host, fetch } = setup();
    const init = { method: 'POST', body: '{}' };
    const url = new URL('https://api.example.com/pair');
    await fetch(url, init);
    expect(host).toHaveBeenCalledWith(url, init);
    const request = new Request('https://api.example.com/x');
    await fetch(request);
    expect(host).toHaveBeenLastCalledWith(request, undefined);
    await fetch('/0.js');
    expect(webview).toHaveBeenCalledWith('/0.js', undefined);
  });

  test('a refusal of the host bridge reaches the caller', async () => {
    const { host, fetch } = setup();
    host.mockRejectedValueOnce(new Error('url not allowed on the configured scope'));
    await expect(fetch('https://evil.example.org/')).rejects.toThrow('url not allowed');
  });
});
