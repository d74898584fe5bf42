import { describe, expect, it } from 'vitest';

import { createOperatorTokenRefresh, type RefreshOutcome } from './operatorTokenRefresh';

describe('createOperatorTokenRefresh', () => {
  it.each<[string, () => Promise<Response>, RefreshOutcome['kind'], boolean | undefined]>([
    ['a new session', async () => Response.json({ accessToken: 'a2' }), 'renewed', true],
    ['401', async () => new Response('{}', { status: 401 }), 'refused', true],
    ['403', async () => new Response('{}', { status: 403 }), 'refused', true],
    ['400', async () => new Response('{}', { status: 400 }), 'refused', true],
    ['a busy service', async () => new Response('', { status: 503 }), 'unavailable', true],
    ['a gateway page', async () => new Response('<html>', { status: 200 }), 'unavailable', true],
    ['no answer', () => Promise.reject(new TypeError('Load failed')), 'unavailable', false],
  ])('%s is %s', async (_case, answer, kind, reached) => {
    const sent: Array<{ url: string; init: RequestInit | undefined }> = [];
    let seenReach: boolean | undefined;
    const refresh = createOperatorTokenRefresh({
      authUrl: () => 'https://auth.test/base/',
      fetch: (input, init) => {
        sent.push({ url: String(input), init });
        return answer();
      },
      onReachability: (value) => (seenReach = value),
    });
    expect((await refresh('rt-1')).kind).toBe(kind);
    expect(seenReach).toBe(reached);
    expect(sent[0]!.url).toBe('https://auth.test/base/auth/v1/refresh');
    expect(JSON.parse(String(sent[0]!.init?.body))).toEqual({ refreshToken: 'rt-1' });
    // The refresh token is the credential: no bearer token goes with it.
    expect(new Headers(sent[0]!.init?.headers).has('Authorization')).toBe(false);
  });

  it('gives up on a service that does not answer, and without an auth service sends nothing', async () => {
    const hanging = createOperatorTokenRefresh({
      authUrl: () => 'https://auth.test',
      fetch: (_input, init) => new Promise((_resolve, reject) => init?.signal?.addEventListener('abort', () => reject(new Error('aborted')))),
      timeoutMs: 10,
    });
    expect(await hanging('rt')).toEqual({ kind: 'unavailable', reason: 'sem resposta em 0 s' });

    let called = false;
    const unconfigured = createOperatorTokenRefresh({ authUrl: () => undefined, fetch: async () => ((called = true), Response.json({})) });
    expect((await unconfigured('rt')).kind).toBe('unavailable');
    expect(called).toBe(false);
  });
});
