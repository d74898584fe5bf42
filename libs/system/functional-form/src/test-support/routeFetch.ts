import { vi } from 'vitest';

export interface FetchCall {
  url: string;
  method: string;
  body: unknown;
}

export type Route = (call: FetchCall) => Response | Promise<Response>;

export const json = (body: unknown, status = 200) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

/** A global fetch that answers by "METHOD url" or by url (query ignored when needed) and records every call. */
export function routeFetch(routes: Record<string, Route>): FetchCall[] {
  const calls: FetchCall[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: string, init: RequestInit = {}) => {
      const method = init.method ?? 'GET';
      const call: FetchCall = { url: input, method, body: typeof init.body === 'string' ? JSON.parse(init.body) : undefined };
      calls.push(call);
      const bare = input.split('?')[0] ?? '';
      const route = routes[`${method} ${input}`] ?? routes[`${method} ${bare}`] ?? routes[input] ?? routes[bare];
      if (!route) return new Response('no route', { status: 404 });
      return route(call);
    }),
  );
  return calls;
}
