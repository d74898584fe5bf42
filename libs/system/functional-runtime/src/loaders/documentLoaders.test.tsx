import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchDefinition, useDefinition, useFunctionalConfig } from '../index';
import { deferred } from '../test-support/deferred';
import { json, routeFetch } from '@mfe/interface/test-support/routeFetch';

const doc = (domain: string) => ({
  domain,
  displayName: domain,
  serviceId: 'svc',
  primaryKey: 'id',
  fields: [{ key: 'name', label: 'Nome', type: 'string' }],
  operations: { list: { method: 'GET', path: '/x' } },
});

const SHOWN = 'Falha ao carregar a configuração da tela.';
const TOO_LARGE = 'O documento functional config https://cfg/api/functional-configs/c4 passa do limite de 2 MiB e não foi lido.';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('functional configurations', () => {
  it('are fetched without headers, then served from the page cache', async () => {
    const url = 'https://cfg/api/functional-configs/a';
    const calls = routeFetch({ [url]: () => json(doc('a')) });
    const first = renderHook(() => useFunctionalConfig(url));
    expect(first.result.current.loading).toBe(true);
    await waitFor(() => expect(first.result.current.config?.domain).toBe('a'));
    expect(calls[0]?.headers).toEqual({});
    const second = renderHook(() => useFunctionalConfig(url));
    expect(second.result.current).toMatchObject({ loading: false, error: null, config: { domain: 'a' } });
    expect(calls).toHaveLength(1);
  });

  it('two consumers mounted at once each send their request', async () => {
    const url = 'https://cfg/api/functional-configs/b';
    const calls = routeFetch({ [url]: () => json(doc('b')) });
    const one = renderHook(() => useFunctionalConfig(url));
    const two = renderHook(() => useFunctionalConfig(url));
    await waitFor(() => expect(one.result.current.config && two.result.current.config).toBeTruthy());
    expect(calls).toHaveLength(2);
  });

  it.each([
    ['an HTTP failure', 'c1', () => json({}, 500), 'HTTP 500 ao carregar functional config: https://cfg/api/functional-configs/c1', SHOWN],
    ['a malformed document', 'c2', () => json({ ...doc('c'), fields: [{ key: 'x', type: 'string' }] }), 'fields[0].label deve ser texto', SHOWN],
    ['a body that is not JSON', 'c3', () => new Response('<html>'), '', SHOWN],
    ['a document past the size limit', 'c4', () => new Response(' '.repeat(2 * 1024 * 1024 + 1)), '', TOO_LARGE],
  ])('%s shows the user message, logs the detail, and is not cached', async (_case, domain, answer, detail, shown) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const url = `https://cfg/api/functional-configs/${domain}`;
    const calls = routeFetch({ [url]: answer });
    const { result } = renderHook(() => useFunctionalConfig(url));
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current).toEqual({ config: null, loading: false, error: shown });
    expect(error.mock.calls[0]?.slice(0, 2)).toEqual(['[functional-config] load erro:', url]);
    expect(String(error.mock.calls[0]?.[2])).toContain(detail);
    renderHook(() => useFunctionalConfig(url));
    await waitFor(() => expect(calls).toHaveLength(2));
  });

  it('ignores the answer for a URL it no longer shows', async () => {
    const slow = deferred<Response>();
    routeFetch({ 'https://cfg/old': () => slow.promise, 'https://cfg/new': () => json(doc('new')) });
    const { result, rerender } = renderHook(({ url }) => useFunctionalConfig(url), { initialProps: { url: 'https://cfg/old' } });
    rerender({ url: 'https://cfg/new' });
    await waitFor(() => expect(result.current.config?.domain).toBe('new'));
    await act(async () => slow.resolve(json(doc('old'))));
    expect(result.current.config?.domain).toBe('new');
  });
});

describe('definition catalogs', () => {
  it('an empty URL fetches nothing', () => {
    const calls = routeFetch({});
    const { result } = renderHook(() => useDefinition(''));
    expect(result.current).toEqual({ definition: null, loading: false, error: null });
    expect(calls).toEqual([]);
  });

  it('a cached null counts as present and is shared with fetchDefinition', async () => {
    const url = 'https://cfg/api/definitions/party/nothing';
    const calls = routeFetch({ [url]: () => json(null) });
    expect(await fetchDefinition(url)).toBeNull();
    const { result } = renderHook(() => useDefinition(url));
    expect(result.current).toEqual({ definition: null, loading: false, error: null });
    expect(calls).toHaveLength(1);
  });

  it('loads a catalog, and a failure is neither cached nor technical', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const url = 'https://cfg/api/definitions/party/contact-types';
    let status = 503;
    routeFetch({ [url]: () => json([{ typeCode: 'email', label: 'E-mail' }], status) });
    await expect(fetchDefinition(url)).rejects.toThrow(`HTTP 503 ao carregar definition: ${url}`);
    const failed = renderHook(() => useDefinition(url));
    await waitFor(() => expect(failed.result.current.error).toBe('Falha ao carregar definições da tela.'));
    status = 200;
    const loaded = renderHook(() => useDefinition<Array<{ typeCode: string }>>(url));
    await waitFor(() => expect(loaded.result.current.definition?.[0]?.typeCode).toBe('email'));
  });
});
