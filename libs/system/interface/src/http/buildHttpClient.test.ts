import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch, textResponse } from '../test-support/fakeFetch';
import { buildHttpClient } from './buildHttpClient';
import type { HttpClientHooks, HttpRequestOptions } from './httpTypes';
import { MfeHttpError } from './MfeHttpError';

const URL_A = 'https://api.example.test/items';

let consoleError: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('request sent to fetch', () => {
  const params = new URLSearchParams({ q: '1' });
  const bytes = new Uint8Array([1, 2, 3]);

  it.each<{
    name: string;
    hooks?: HttpClientHooks;
    options: HttpRequestOptions;
    method: string;
    headers: Record<string, string>;
    body: unknown;
  }>([
    { name: 'defaults to GET without headers or body', options: {}, method: 'GET', headers: {}, body: undefined },
    {
      name: 'adds the bearer token from the hook',
      hooks: { getAuthToken: () => 'tok-1' },
      options: {},
      method: 'GET',
      headers: { Authorization: 'Bearer tok-1' },
      body: undefined,
    },
    {
      name: 'adds nothing for an empty token',
      hooks: { getAuthToken: () => '' },
      options: {},
      method: 'GET',
      headers: {},
      body: undefined,
    },
    {
      name: "keeps the caller's lower-case authorization",
      hooks: { getAuthToken: () => 'tok-1' },
      options: { headers: { authorization: 'Basic abc' } },
      method: 'GET',
      headers: { authorization: 'Basic abc' },
      body: undefined,
    },
    {
      name: 'serialises a plain object as JSON with its content type',
      options: { method: 'POST', body: { a: 1 } },
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: '{"a":1}',
    },
    {
      name: 'serialises an array as JSON',
      options: { method: 'PUT', body: [1, 'x'] },
      method: 'PUT',
      headers: { 'Content-Type': 'application/json' },
      body: '[1,"x"]',
    },
    {
      name: "keeps the caller's content type for a JSON body",
      options: { method: 'PATCH', body: { a: 1 }, headers: { 'Content-Type': 'application/merge-patch+json' } },
      method: 'PATCH',
      headers: { 'Content-Type': 'application/merge-patch+json' },
      body: '{"a":1}',
    },
    {
      name: 'does not add a second content type when the caller spelled it in lower case',
      options: { method: 'POST', body: { a: 1 }, headers: { 'content-type': 'application/vnd.x+json' } },
      method: 'POST',
      headers: { 'content-type': 'application/vnd.x+json' },
      body: '{"a":1}',
    },
    {
      name: 'sends text unchanged without a content type',
      options: { method: 'POST', body: 'plain' },
      method: 'POST',
      headers: {},
      body: 'plain',
    },
    {
      name: 'sends URL-search parameters unchanged',
      options: { method: 'POST', body: params },
      method: 'POST',
      headers: {},
      body: params,
    },
    {
      name: 'sends a typed array unchanged',
      options: { method: 'POST', body: bytes },
      method: 'POST',
      headers: {},
      body: bytes,
    },
    { name: 'passes a null body on', options: { method: 'DELETE', body: null }, method: 'DELETE', headers: {}, body: null },
  ])('$name', async ({ hooks, options, method, headers, body }) => {
    const { calls } = stubFetch(() => new Response(null, { status: 204 }));
    await buildHttpClient(hooks).request(URL_A, options);
    expect(calls).toHaveLength(1);
    expect(calls[0]!.init.method).toBe(method);
    expect(calls[0]!.init.headers).toEqual(headers);
    expect(calls[0]!.init.body).toBe(body);
  });

  it("does not consult the token hook when the caller sets Authorization", async () => {
    stubFetch(() => new Response(null, { status: 204 }));
    const getAuthToken = vi.fn(() => 'tok');
    await buildHttpClient({ getAuthToken }).get(URL_A, { headers: { Authorization: 'Bearer mine' } });
    expect(getAuthToken).not.toHaveBeenCalled();
  });

  it('reads the token at the start of each request', async () => {
    const { calls } = stubFetch(() => new Response(null, { status: 204 }));
    let token: string | null = 'first';
    const client = buildHttpClient({ getAuthToken: () => token });
    await client.get(URL_A);
    token = null;
    await client.get(URL_A);
    expect(calls.map((call) => call.init.headers)).toEqual([{ Authorization: 'Bearer first' }, {}]);
  });

  it('passes the other request options and lets get/post fix the method', async () => {
    const { calls } = stubFetch(() => new Response(null, { status: 204 }));
    const controller = new AbortController();
    const client = buildHttpClient();
    await client.get(URL_A, { credentials: 'include', signal: controller.signal });
    await client.post(URL_A, { id: 7 }, { cache: 'no-store' });
    expect(calls[0]!.init).toMatchObject({ method: 'GET', credentials: 'include', signal: controller.signal });
    expect(calls[1]!.init).toMatchObject({ method: 'POST', cache: 'no-store', body: '{"id":7}' });
  });

  it('uses the global fetch of the moment of the call', async () => {
    const client = buildHttpClient();
    stubFetch(jsonResponse({ from: 'first' }));
    await expect(client.get(URL_A)).resolves.toEqual({ from: 'first' });
    stubFetch(jsonResponse({ from: 'second' }));
    await expect(client.get(URL_A)).resolves.toEqual({ from: 'second' });
  });
});

describe('answer parsing', () => {
  it.each<{ name: string; response: () => Response; options: HttpRequestOptions; expected: unknown }>([
    { name: 'JSON by default', response: () => jsonResponse({ ok: true }), options: {}, expected: { ok: true } },
    { name: 'nothing for 204 with default parsing', response: () => new Response(null, { status: 204 }), options: {}, expected: undefined },
    { name: 'the text for "text"', response: () => textResponse('olá'), options: { parseAs: 'text' }, expected: 'olá' },
    { name: 'nothing for "void" even when the body is not JSON', response: () => textResponse('<html>'), options: { parseAs: 'void' }, expected: undefined },
  ])('resolves with $name', async ({ response, options, expected }) => {
    stubFetch(response);
    await expect(buildHttpClient().request(URL_A, options)).resolves.toEqual(expected);
  });

  it('rejects with the parser error for a 2xx body that is not JSON', async () => {
    stubFetch(textResponse('not json'));
    await expect(buildHttpClient().get(URL_A)).rejects.toBeInstanceOf(SyntaxError);
  });

  it('returns the raw response for "response" even on 500, without logging or hook', async () => {
    stubFetch(textResponse('boom', { status: 500 }));
    const onAuthFailure = vi.fn();
    const response = await buildHttpClient({ onAuthFailure }).get(URL_A, { parseAs: 'response' });
    expect(response).toBeInstanceOf(Response);
    expect(response.status).toBe(500);
    expect(consoleError).not.toHaveBeenCalled();
  });
});

describe('failures', () => {
  it('rejects a non-2xx answer with an MfeHttpError and logs it', async () => {
    stubFetch(textResponse('{"message":"missing"}', { status: 404, statusText: 'Not Found' }));
    const error = await buildHttpClient().post(URL_A, { a: 1 }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(MfeHttpError);
    expect(error).toMatchObject({
      name: 'MfeHttpError',
      status: 404,
      statusText: 'Not Found',
      url: URL_A,
      method: 'POST',
      bodyText: '{"message":"missing"}',
      message: `HTTP 404 Not Found (POST ${URL_A})`,
    });
    expect(consoleError).toHaveBeenCalledWith('[mfe-http]', 'POST', URL_A, '→', 404, 'Not Found', '{"message":"missing"}');
  });

  it('keeps query values out of the log line and the message', async () => {
    stubFetch(textResponse('', { status: 500, statusText: 'Server Error' }));
    const url = 'https://api.example.test/documents/available?value=52998224725&kind=cpf';
    const error = await buildHttpClient().get(url).catch((e: unknown) => e);
    expect(error).toMatchObject({ url, message: 'HTTP 500 Server Error (GET https://api.example.test/documents/available?value=…&kind=…)' });
    expect(consoleError.mock.calls.flat().join(' ')).not.toContain('52998224725');
  });

  it('calls onAuthFailure for a 401 without waiting for it, and the caller still gets the error', async () => {
    stubFetch(textResponse('', { status: 401, statusText: 'Unauthorized' }));
    const onAuthFailure = vi.fn(() => new Promise<void>(() => undefined));
    const error = await buildHttpClient({ onAuthFailure }).get(URL_A).catch((e: unknown) => e);
    expect(error).toMatchObject({ status: 401, bodyText: '', message: `HTTP 401 Unauthorized (GET ${URL_A})` });
    expect(onAuthFailure).toHaveBeenCalledWith(error);
  });

  it.each([
    ['rejects', () => Promise.reject(new Error('hook failed'))],
    ['throws', () => {
      throw new Error('hook failed');
    }],
  ])('ignores an onAuthFailure that %s', async (_name, hook) => {
    stubFetch(textResponse('', { status: 401 }));
    await expect(buildHttpClient({ onAuthFailure: hook }).get(URL_A)).rejects.toBeInstanceOf(MfeHttpError);
  });

  it('does not call onAuthFailure for other statuses', async () => {
    stubFetch(textResponse('', { status: 403 }));
    const onAuthFailure = vi.fn();
    // An answer without a status text must not leave a double space in the message.
    await expect(buildHttpClient({ onAuthFailure }).get(URL_A)).rejects.toMatchObject({
      status: 403,
      message: `HTTP 403 (GET ${URL_A})`,
    });
    expect(onAuthFailure).not.toHaveBeenCalled();
  });

  it('passes a network failure on unchanged, without hook or log', async () => {
    const failure = new TypeError('Failed to fetch');
    stubFetch(failure);
    const onAuthFailure = vi.fn();
    await expect(buildHttpClient({ onAuthFailure }).get(URL_A)).rejects.toBe(failure);
    expect(onAuthFailure).not.toHaveBeenCalled();
    expect(consoleError).not.toHaveBeenCalled();
  });
});
