import { HttpClientProvider, buildHttpClient, type RuntimeConfig } from '@mfe/interface';
import { act, render, renderHook, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FunctionalDataProvider, useFunctionalData, useSecondaryDomain, type FunctionalDataContextValue } from '../index';
import { Harness } from '../test-support/controllerHarness';
import { json, routeFetch } from '@mfe/interface/test-support/routeFetch';

const CONFIG_BASE = 'https://cfg.test/__service/config-manager';
const customerConfig = {
  domain: 'customer',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [{ key: 'name', label: 'Nome', type: 'string' }],
  operations: {
    list: { method: 'GET', path: '/customers', queryParams: { city: 'city' } },
    check: { method: 'GET', path: '/documents/available', serviceId: 'lookup-api', queryParams: { value: 'value' } },
    broken: { method: 'GET', path: '/x', serviceId: 'nowhere' },
  },
};

const runtime = (extra: Partial<RuntimeConfig> = {}): RuntimeConfig => ({
  services: { 'customer-api': 'https://api.test/customers-svc', 'lookup-api': 'https://api.test/lookup' },
  env: { 'shell-tenant': 'padaria', 'config-manager-url': CONFIG_BASE },
  ...extra,
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

let seen: FunctionalDataContextValue | null = null;
function Probe() {
  seen = useFunctionalData();
  return <span>{seen.ready ? `${seen.controller.rows.length} linhas` : seen.error ?? 'carregando'}</span>;
}

describe('FunctionalDataProvider', () => {
  it('loads configuration and list with the tenant header, and never reloads on equal inputs', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const url = `${CONFIG_BASE}/api/functional-configs/customer-1`;
    const calls = routeFetch({
      [url]: () => json(customerConfig),
      'https://api.test/customers-svc/customers': () => json([{ id: 1, name: 'Ana' }]),
      'https://api.test/lookup/documents/available': () => json({ available: true }),
    });
    let rerenderParent!: () => void;
    function Parent() {
      const [, setTick] = useState(0);
      rerenderParent = () => setTick((tick) => tick + 1);
      // A fresh but equal runtime configuration on every render, as a shell rebuilding it would give.
      return (
        <Harness runtime={runtime()} query={{ city: 'Recife' }}>
          <FunctionalDataProvider configUrl={url}>
            <Probe />
          </FunctionalDataProvider>
        </Harness>
      );
    }
    render(<Parent />);
    expect(screen.getByText('carregando')).toBeTruthy();
    await screen.findByText('1 linhas');
    for (let i = 0; i < 3; i += 1) act(() => rerenderParent());
    const listCalls = calls.filter((call) => call.url.startsWith('https://api.test/customers-svc'));
    expect(listCalls.map((call) => call.url)).toEqual(['https://api.test/customers-svc/customers?city=Recife']);
    expect(listCalls[0]?.headers).toMatchObject({ 'x-tenant': 'padaria' });
    expect(listCalls[0]?.headers).not.toHaveProperty('x-site');

    await act(() => seen!.service!.check!({ value: '123' }));
    expect(calls.at(-1)?.url).toBe('https://api.test/lookup/documents/available?value=123');
    await expect(seen!.service!.broken!()).rejects.toThrow("[functional-runtime] Unknown serviceId 'nowhere' in operation override");
  });

  it('reloads with the new route query', async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const url = `${CONFIG_BASE}/api/functional-configs/customer-2`;
    const calls = routeFetch({
      [url]: () => json(customerConfig),
      'https://api.test/customers-svc/customers': (call) => json(call.url.includes('Natal') ? [{ id: 2 }, { id: 3 }] : [{ id: 1 }]),
    });
    const tree = (city: string) => (
      <Harness runtime={runtime()} query={{ city }}>
        <FunctionalDataProvider configUrl={url}>
          <Probe />
        </FunctionalDataProvider>
      </Harness>
    );
    const { rerender } = render(tree('Recife'));
    await screen.findByText('1 linhas');
    rerender(tree('Natal'));
    await screen.findByText('2 linhas');
    expect(calls.filter((call) => call.url.includes('customers?')).map((call) => call.url)).toEqual([
      'https://api.test/customers-svc/customers?city=Recife',
      'https://api.test/customers-svc/customers?city=Natal',
    ]);
  });

  it('a configuration that fails to load leaves a placeholder controller and the message', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    routeFetch({});
    render(
      <Harness runtime={runtime()}>
        <FunctionalDataProvider configUrl={`${CONFIG_BASE}/api/functional-configs/missing`}>
          <Probe />
        </FunctionalDataProvider>
      </Harness>,
    );
    await screen.findByText('Falha ao carregar a configuração da tela.');
    expect(seen).toMatchObject({ config: null, service: null, ready: false, controller: { rows: [], mode: 'list' } });
  });

  it('useFunctionalData fails outside a provider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => renderHook(() => useFunctionalData())).toThrow('useFunctionalData deve ser usado dentro de FunctionalDataProvider');
  });
});

describe('useSecondaryDomain', () => {
  const configUrl = (domain: string) => `${CONFIG_BASE}/api/functional-configs/${domain}`;
  const wrapper = (rt: RuntimeConfig) =>
    function Wrapper({ children }: { children?: React.ReactNode }) {
      return (
        <HttpClientProvider client={buildHttpClient()}>
          <Harness runtime={rt}>{children}</Harness>
        </HttpClientProvider>
      );
    };

  it('reads the filtered list of another domain, once per distinct filter', async () => {
    const calls = routeFetch({
      [configUrl('address')]: () =>
        json({ ...customerConfig, domain: 'address', operations: { list: { method: 'GET', path: '/addresses?active=true' } } }),
      'https://api.test/customers-svc/addresses': () => json([{ id: 'a1' }]),
    });
    const { result, rerender } = renderHook(({ filter }) => useSecondaryDomain('address', filter), {
      initialProps: { filter: undefined as Record<string, string> | undefined },
      wrapper: wrapper(runtime({ env: { 'config-manager-url': `${CONFIG_BASE}/` } })),
    });
    await waitFor(() => expect(calls).toHaveLength(1));
    expect(result.current).toMatchObject({ loading: true, error: null, rows: [] });
    rerender({ filter: { customerId: 'c 1' } });
    await waitFor(() => expect(result.current).toMatchObject({ loading: false, rows: [{ id: 'a1' }] }));
    rerender({ filter: { customerId: 'c 1' } });
    expect(result.current.loading).toBe(false);
    expect(calls.map((call) => call.url)).toEqual([
      configUrl('address'),
      'https://api.test/customers-svc/addresses?active=true&customerId=c%201',
    ]);
    act(() => result.current.reload());
    await waitFor(() => expect(calls).toHaveLength(3));
  });

  it.each([
    ['no config-manager-url', 'other-1', runtime({ env: {} }), undefined, "runtime env 'config-manager-url' ausente."],
    ['a list that is not GET', 'other-2', runtime(), () => json({ ...customerConfig, operations: { list: { method: 'POST', path: '/q' } } }), "domínio 'other-2' precisa declarar operations.list GET."],
    ['a failing list', 'other-3', runtime(), () => json(customerConfig), 'Falha ao carregar registros relacionados.'],
    ['a failing configuration', 'other-4', runtime(), () => json({}, 404), 'Falha ao carregar a configuração da tela.'],
  ])('%s', async (_case, domain, rt, config, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    routeFetch({
      ...(config ? { [configUrl(domain)]: config } : {}),
      'https://api.test/customers-svc/customers': () => json({ message: 'x' }, 500),
    });
    const { result } = renderHook(() => useSecondaryDomain(domain, { a: '1' }), { wrapper: wrapper(rt) });
    await waitFor(() => expect(result.current.error).toBe(message));
    expect(result.current.rows).toEqual([]);
    expect(result.current.loading).toBe(false);
  });
});
