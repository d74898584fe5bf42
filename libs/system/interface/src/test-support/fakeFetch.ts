import { vi, type Mock } from 'vitest';

export interface RecordedRequest {
  url: string;
  init: RequestInit;
}

export type FetchAnswer = Response | Error | (() => Response | Promise<Response>);

/**
 * Installs a global fetch answering from `answers` in order (the last one
 * repeats) and records every call. Undo with `vi.unstubAllGlobals()`.
 */
export function stubFetch(...answers: FetchAnswer[]): { calls: RecordedRequest[]; fetch: Mock } {
  const calls: RecordedRequest[] = [];
  let index = 0;
  const fetch = vi.fn(async (url: string, init: RequestInit = {}) => {
    calls.push({ url, init });
    const answer = answers[Math.min(index++, answers.length - 1)];
    if (answer === undefined) throw new Error('no answer configured');
    if (answer instanceof Error) throw answer;
    // A clone per call, so that one configured answer can be read many times.
    return typeof answer === 'function' ? answer() : answer.clone();
  });
  vi.stubGlobal('fetch', fetch);
  return { calls, fetch };
}

export function jsonResponse(body: unknown, init: ResponseInit = {}): Response {
  return new Response(JSON.stringify(body), { status: 200, ...init, headers: { 'Content-Type': 'application/json' } });
}

export function textResponse(body: string, init: ResponseInit = {}): Response {
  return new Response(body, { status: 200, ...init });
}
