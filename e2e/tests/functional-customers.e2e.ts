// @vitest-environment jsdom
import { readFileSync } from 'node:fs';

import {
  buildHttpClient,
  HttpClientProvider,
  LocationProvider,
  PlatformContext,
  RuntimeConfigProvider,
  type ICacheCapability,
  type IPlatform,
  type RuntimeConfig,
} from '@mfe/interface';
import { FunctionalDataProvider, useFunctionalData, type FunctionalDataContextValue } from '@mfe/functional-runtime';
import { act, cleanup, render, waitFor } from '@testing-library/react';
import { createElement, type ReactNode } from 'react';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { memoryCache } from '@mfe/interface/test-support/memoryCache';

import { DemoBackend, type DemoCustomersService } from '../../demo/backend/server.mjs';
import { caFetch } from '../support/caFetch';
import { testCa } from '../support/testCa';

// The functional runtime against the demo back end's customers domain over
// HTTPS: configuration, list, the get fallback, operations, the list cache
// across a restart with the back end down, and a restricted operator.
const WAIT = { timeout: 20_000 };
let backend: DemoBackend;

const customers = () => backend.service.customers as unknown as DemoCustomersService;

const operatorToken = (sub: string) =>
  `${Buffer.from('{"alg":"none"}').toString('base64url')}.${Buffer.from(JSON.stringify({ sub })).toString('base64url')}.x`;

function mountCustomers(cache: ICacheCapability | null, query: Record<string, string> = {}, operator = 'op-1') {
  const services = backend.services;
  const runtime: RuntimeConfig = {
    services,
    env: { 'config-manager-url': services['config-manager']!, 'shell-tenant': backend.tenant.tenantId },
    identity: { tenantId: backend.tenant.tenantId, operatorId: operator },
  };
  const platform = { capability: { optional: (kind: string) => (kind === 'cache' ? cache : null) } } as unknown as IPlatform;
  const http = buildHttpClient({ getAuthToken: () => operatorToken(operator) });
  const seen: { current: FunctionalDataContextValue | null } = { current: null };
  function Probe() {
    seen.current = useFunctionalData();
    return null;
  }
  const wrap = (children: ReactNode) =>
    createElement(
      RuntimeConfigProvider,
      { value: runtime },
      createElement(
        HttpClientProvider,
        { client: http },
        createElement(
          PlatformContext.Provider,
          { value: platform },
          createElement(LocationProvider, { location: { pathname: '/clientes', query, params: {}, hash: '' } }, children),
        ),
      ),
    );
  const view = render(
    wrap(createElement(FunctionalDataProvider, { configUrl: `${services['config-manager']}/api/functional-configs/customer` }, createElement(Probe))),
  );
  const data = () => {
    if (!seen.current) throw new Error('not rendered');
    return seen.current;
  };
  return { data, unmount: view.unmount };
}

beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
  vi.stubGlobal('fetch', caFetch(readFileSync(testCa().caFile)));
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});

afterEach(() => {
  cleanup();
  customers().reset();
});

afterAll(async () => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  await backend.stop();
});

describe('customers through the functional runtime', () => {
  it('loads the list, selects through the get fallback, and reports the back end own 422 words', async () => {
    const { data } = mountCustomers(memoryCache(), { city: 'Recife' });
    await waitFor(() => expect(data().controller.rows.length).toBeGreaterThan(0), WAIT);
    expect(data().controller.rows.map((row) => (row.address as { city: string }).city)).toEqual(['Recife']);

    const outside = customers().customers.find((customer) => customer.address.city === 'São Paulo')!;
    await act(() => data().controller.select(outside.id));
    expect(data().controller.selected).toMatchObject({ id: outside.id, name: outside.name });
    expect(data().controller.draft).toMatchObject({ city: 'São Paulo', state: 'SP' });
    expect(data().controller.mode).toBe('view');

    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await act(async () => {
      await expect(data().controller.execute('update', { id: outside.id, body: { document: '123.456.789-00' } })).rejects.toMatchObject({ status: 422 });
    });
    expect(data().controller.error).toBe('cpf: inválido');

    expect(await data().controller.validateFieldAsync('document', outside.document)).toBe('CPF/CNPJ já cadastrado');
    expect(await data().controller.validateFieldAsync('document', '52998224725')).toBeNull();
  });

  it('creates and deletes a customer, refreshing the list', async () => {
    const { data } = mountCustomers(memoryCache());
    await waitFor(() => expect(data().controller.rows).toHaveLength(customers().customers.length), WAIT);
    const before = data().controller.rows.length;
    let created: { id: string } | undefined;
    await act(async () => {
      created = (await data().controller.execute('create', {
        body: { name: 'Débora Cristina Lopes', partyType: 'person', document: '529.982.247-25', email: 'debora.lopes@gmail.com', city: 'Maceió', state: 'AL' },
      })) as { id: string };
    });
    expect(data().controller.rows).toHaveLength(before + 1);
    await act(() => data().controller.select(created!.id));
    await act(() => data().controller.execute('delete', { id: created!.id }));
    expect(data().controller.rows).toHaveLength(before);
    expect(data().controller.selected).toBeNull();
  });

  it('keeps showing the cached list after a restart with the back end down, and a 403 empties it', async () => {
    const cache = memoryCache();
    const first = mountCustomers(cache);
    await waitFor(() => expect(first.data().controller.rows.length).toBeGreaterThan(10), WAIT);
    const rows = first.data().controller.rows;
    first.unmount();

    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    customers().failWith(503);
    const offline = mountCustomers(cache);
    await waitFor(() => expect(offline.data().controller.rows).toEqual(rows), WAIT);
    await waitFor(() => expect(offline.data().controller.busy).toBe(false), WAIT);
    expect(offline.data().controller.error).toBeNull();
    offline.unmount();

    customers().failWith(null);
    customers().restrictOperator('op-1');
    const answered = backend.requests.length;
    const restricted = mountCustomers(cache);
    await waitFor(() => expect(backend.requests.slice(answered).some((r) => r.path.endsWith('/customers'))).toBe(true), WAIT);
    await waitFor(async () => expect(await cache.get('functional-lists', 'customer:{}')).toBeNull(), WAIT);
    await waitFor(() => expect(restricted.data().controller.rows).toEqual([]), WAIT);
    expect(restricted.data().controller.error).toBeNull();
  });

  it('another operator does not see the previous operator cached rows', async () => {
    const cache = memoryCache();
    const first = mountCustomers(cache, {}, 'op-1');
    await waitFor(() => expect(first.data().controller.rows.length).toBeGreaterThan(10), WAIT);
    first.unmount();

    // Slow enough that the new operator's screen is seen before its own list arrives.
    customers().setListDelay(5000);
    const second = mountCustomers(cache, {}, 'op-2');
    await waitFor(() => expect(second.data().controller.busy).toBe(true), WAIT);
    expect(second.data().controller.rows).toEqual([]);
    expect(await cache.get('functional-lists', 'customer:{}')).toBeNull();
    await waitFor(() => expect(second.data().controller.rows.length).toBeGreaterThan(10), WAIT);
  });

  it('without a list cache, a server failure keeps the rows as stale data, and a retry refreshes them', async () => {
    const { data } = mountCustomers(null, { city: 'Natal' });
    await waitFor(() => expect(data().controller.rows.length).toBeGreaterThan(0), WAIT);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    customers().failWith(500);
    await act(() => data().controller.load());
    expect(data().controller.rows.length).toBeGreaterThan(0);
    expect([data().controller.stale, data().controller.error]).toEqual([true, null]);
    customers().failWith(null);
    await act(() => data().controller.load());
    expect(data().controller.stale).toBe(false);
  });
});

describe('the customers service itself', () => {
  const call = async (method: string, path: string, body?: unknown, sub: string | null = 'op-1') => {
    const headers: Record<string, string> = { 'Content-Type': 'application/json' };
    if (sub) headers.Authorization = `Bearer ${operatorToken(sub)}`;
    const res = await fetch(`${backend.services['customer-api']}${path}`, {
      method,
      headers,
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    const text = await res.text();
    return { status: res.status, body: text ? (JSON.parse(text) as unknown) : null };
  };
  const person = (document: string) => ({ name: 'Teste da Silva', partyType: 'person', document });

  it.each([
    ['a valid CPF', person('529.982.247-25'), 201, null],
    ['a CPF with a wrong check digit', person('529.982.247-24'), 422, [{ group: 'cpf', message: 'inválido' }]],
    ['a CPF of repeated digits', person('111.111.111-11'), 422, [{ group: 'cpf', message: 'inválido' }]],
    ['a valid CNPJ', { ...person('11.222.333/0001-81'), partyType: 'organization' }, 201, null],
    ['a CNPJ with a wrong check digit', { ...person('11.222.333/0001-82'), partyType: 'organization' }, 422, [{ group: 'cnpj', message: 'inválido' }]],
    ['a short name and a bad e-mail', { ...person('529.982.247-25'), name: 'Al', email: 'al@' }, 422, [{ group: 'name' }, { group: 'email' }]],
  ])('%s', async (_case, body, status, errors) => {
    const answer = await call('POST', '/customers', body);
    expect(answer.status).toBe(status);
    if (errors) expect((answer.body as { errors: unknown[] }).errors).toMatchObject(errors);
  });

  it('every seeded document is valid and unique, and a duplicate is refused', async () => {
    const documents = customers().customers.map((customer) => customer.document);
    expect(new Set(documents).size).toBe(documents.length);
    const answer = await call('POST', '/customers', person(documents[0]!));
    expect(answer).toMatchObject({ status: 422, body: { errors: [{ group: 'document' }] } });
  });

  it('asks for a token, and a restricted operator sees only its own record', async () => {
    expect((await call('GET', '/customers', undefined, null)).status).toBe(401);
    customers().restrictOperator('op-9', 'c-0003');
    expect((await call('GET', '/customers', undefined, 'op-9')).status).toBe(403);
    expect((await call('GET', '/customers/c-0003', undefined, 'op-9')).status).toBe(200);
    expect((await call('GET', '/customers/c-0004', undefined, 'op-9')).status).toBe(403);
    expect((await call('GET', '/customers', undefined, 'op-1')).status).toBe(200);
  });
});
