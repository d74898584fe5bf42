import { vi } from 'vitest';

export interface FetchCall {
  method: string;
  url: string;
  headers: Record<string, string>;
  body: unknown;
}

type Answer = Response | Error | (() => Response);

/**
 * A global fetch answering by "METHOD url" (query included when the route
 * has one); every call is recorded with its JSON body. Undo with
 * `vi.unstubAllGlobals()`.
 */
export function routeFetch(routes: Record<string, Answer>): FetchCall[] {
  const calls: FetchCall[] = [];
  vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
    const method = init.method ?? 'GET';
    const body = typeof init.body === 'string' ? JSON.parse(init.body) : undefined;
    calls.push({ method, url, headers: { ...(init.headers as Record<string, string>) }, body });
    const answer = routes[`${method} ${url}`] ?? routes[`${method} ${url.split('?')[0]}`];
    if (answer === undefined) return new Response(`no route for ${method} ${url}`, { status: 404 });
    if (answer instanceof Error) throw answer;
    return typeof answer === 'function' ? answer() : answer.clone();
  });
  return calls;
}

export function json(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

export function text(body: string, status: number): Response {
  return new Response(body, { status });
}
