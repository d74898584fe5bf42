import { Blob as NodeBlob } from 'node:buffer';

import { afterEach, describe, expect, test, vi } from 'vitest';

import { invoke } from '@mfe/desktop';

import { hostFetch, responseFromHost, type HostFetchReply } from './httpFetch';

vi.mock('@mfe/desktop', async (original) => ({ ...(await original<typeof import('@mfe/desktop')>()), invoke: vi.fn() }));
const invokeMock = vi.mocked(invoke);

type FetchArgs = { rid: number; url: string; method: string; headers: [string, string][]; body: Uint8Array | null };

const reply = (over: Partial<HostFetchReply> = {}): HostFetchReply => ({
  status: 200,
  statusText: 'OK',
  url: 'https://api.example.com/final',
  headers: [['content-type', 'application/json']],
  body: new TextEncoder().encode('{"ok":true}'),
  ...over,
});

function answerWith(value: HostFetchReply) {
  invokeMock.mockImplementation(async () => value);
}

function sentArgs(): FetchArgs {
  const call = invokeMock.mock.calls.find(([cmd]) => cmd === 'http.fetch');
  return call?.[1] as FetchArgs;
}

const text = (bytes: Uint8Array | null) => (bytes === null ? null : new TextDecoder().decode(bytes));

afterEach(() => invokeMock.mockReset());

describe('request', () => {
  test.each<[string, BodyInit, string, RegExp | null]>([
    ['text', 'olá', 'olá', /^text\/plain/],
    ['bytes', new TextEncoder().encode('abc'), 'abc', null],
    ['ArrayBuffer', new TextEncoder().encode('buf').buffer as ArrayBuffer, 'buf', null],
    // jsdom's Blob is foreign to the Request of this runtime; in the web view there is one realm.
    ['Blob', new NodeBlob(['blob'], { type: 'application/x-test' }) as unknown as Blob, 'blob', /^application\/x-test$/],
    ['URLSearchParams', new URLSearchParams({ a: '1', b: 'x y' }), 'a=1&b=x+y', /^application\/x-www-form-urlencoded/],
  ])('a %s body is sent as bytes with its content type', async (_name, body, expected, contentType) => {
    answerWith(reply());
    await hostFetch('https://api.example.com/x', { method: 'POST', body });
    const args = sentArgs();
    expect(text(args.body)).toBe(expected);
    const sentType = args.headers.find(([name]) => name === 'content-type')?.[1] ?? null;
    if (contentType) expect(sentType).toMatch(contentType);
    else expect(sentType).toBeNull();
  });

  test('FormData is sent as multipart with its boundary', async () => {
    answerWith(reply());
    const form = new FormData();
    form.set('campo', 'valor');
    await hostFetch('https://api.example.com/x', { method: 'POST', body: form });
    const args = sentArgs();
    const type = args.headers.find(([name]) => name === 'content-type')?.[1] ?? '';
    const boundary = /boundary=(.+)$/.exec(type)?.[1];
    expect(boundary).toBeTruthy();
    expect(text(args.body)).toContain(`--${boundary}`);
    expect(text(args.body)).toContain('valor');
  });

  test('a Request object gives url, method, headers and body; GET sends no body', async () => {
    answerWith(reply());
    await hostFetch(new Request('https://api.example.com/r', { method: 'PUT', headers: { 'X-Id': '7' }, body: 'b' }));
    expect(sentArgs()).toMatchObject({ url: 'https://api.example.com/r', method: 'PUT', headers: [['content-type', 'text/plain;charset=UTF-8'], ['x-id', '7']] });
    expect(text(sentArgs().body)).toBe('b');
    invokeMock.mockClear();
    await hostFetch(new URL('https://api.example.com/g'));
    expect(sentArgs()).toMatchObject({ method: 'GET', body: null });
  });
});

describe('response', () => {
  test('is a real Response with status, headers, body and the final url', async () => {
    answerWith(reply({ status: 201, statusText: 'Created' }));
    const response = await hostFetch('https://api.example.com/x');
    expect(response).toBeInstanceOf(Response);
    expect(response.status).toBe(201);
    expect(response.statusText).toBe('Created');
    expect(response.url).toBe('https://api.example.com/final');
    expect(response.headers.get('content-type')).toBe('application/json');
    expect(await response.json()).toEqual({ ok: true });
  });

  test.each([204, 205, 304])('status %i is built without a body', (status) => {
    const response = responseFromHost(reply({ status, body: new Uint8Array([1]) }));
    expect(response.status).toBe(status);
    expect(response.body).toBeNull();
  });

  test.each([0, 101, 600])('status %i cannot be a Response and fails the request', (status) => {
    expect(() => responseFromHost(reply({ status }))).toThrow(TypeError);
  });

  test('an error status is an ordinary answer; a host refusal rejects', async () => {
    answerWith(reply({ status: 404, statusText: 'Not Found', body: new Uint8Array() }));
    expect((await hostFetch('https://api.example.com/x')).status).toBe(404);
    invokeMock.mockRejectedValueOnce(new Error('url not allowed'));
    await expect(hostFetch('https://evil.example.org/')).rejects.toThrow('url not allowed');
  });
});

describe('abort', () => {
  test('aborting cancels the host request by its id and rejects with AbortError', async () => {
    let release: (value: HostFetchReply) => void = () => {};
    invokeMock.mockImplementation((cmd) =>
      cmd === 'http.fetch' ? new Promise((resolve) => (release = resolve as typeof release)) : Promise.resolve(true),
    );
    const controller = new AbortController();
    const pending = hostFetch('https://api.example.com/slow', { signal: controller.signal });
    await vi.waitFor(() => expect(sentArgs()).toBeDefined());
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: 'AbortError' });
    expect(invokeMock).toHaveBeenCalledWith('http.fetch_cancel', { rid: sentArgs().rid });
    release(reply());
  });

  test('an already aborted signal never reaches the host', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(hostFetch('https://api.example.com/x', { signal: controller.signal })).rejects.toMatchObject({ name: 'AbortError' });
    expect(invokeMock).not.toHaveBeenCalled();
  });

  test('each request has its own id', async () => {
    answerWith(reply());
    await hostFetch('https://api.example.com/1');
    await hostFetch('https://api.example.com/2');
    const rids = invokeMock.mock.calls.map(([, args]) => (args as FetchArgs).rid);
    expect(new Set(rids).size).toBe(2);
  });
});
