import { vi } from 'vitest';

export interface FetchCall {
  method: string;
  url: string;
  headers: Record<string, string>;
  /** The request body, parsed when it is JSON. */
  body: unknown;
}

export type Route = Response | Error | ((call: FetchCall) => Response | Promise<Response>);

/**
 * A global fetch answering by "METHOD url" or by url, each with its query or without; every call is recorded.
 * A route that is a Response answers a copy of it each time. Undo with `vi.unstubAllGlobals()`.
 */
export function routeFetch(routes: Record<string, Route>): FetchCall[] {
  const calls: FetchCall[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit = {}) => {
      const method = init.method ?? 'GET';
      const call: FetchCall = { method, url, headers: { ...(init.headers as Record<string, string> | undefined) }, body: bodyOf(init.body) };
      calls.push(call);
      const bare = url.split('?')[0] ?? '';
      const route = routes[`${method} ${url}`] ?? routes[`${method} ${bare}`] ?? routes[url] ?? routes[bare];
      if (route === undefined) return new Response(`no route for ${method} ${url}`, { status: 404 });
      if (route instanceof Error) throw route;
      return typeof route === 'function' ? route(call) : route.clone();
    }),
  );
  return calls;
}

function bodyOf(body: RequestInit['body']): unknown {
  if (typeof body !== 'string') return undefined;
  try {
    return JSON.parse(body);
  } catch {
    return body;
  }
}

export function json(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

export function text(body: string, status: number): Response {
  return new Response(body, { status });
}
