import {
  buildFunctionalService,
  createServiceResolver,
  functionalExtraHeaders,
  LIST_CACHE_COLLECTION,
  listCacheKey,
  parseFunctionalConfig,
} from '@mfe/functional-runtime';
import { buildHttpClient } from '@mfe/interface';
import { memoryCache } from '@mfe/interface/test-support/memoryCache';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createSqliteCacheCapability } from '../cache/createSqliteCacheCapability';
import { toMfeProxyUrl } from '../platform/host/mfeProxyUrl';
import { createFakeSqlite } from '../test-support/fakeSqlite';
import type { MfeEntry } from '@mfe/mfe-loader';
import { prefetchAllDomains, type PrefetchContext } from './prefetchAll';

interface Call {
  url: string;
  headers: Record<string, string>;
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });

/** A fake network edge answering by exact URL; records every request. */
function network(routes: Record<string, () => Response | Promise<Response>>): Call[] {
  const calls: Call[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit = {}) => {
      calls.push({ url, headers: Object.fromEntries(new Headers(init.headers).entries()) });
      const route = routes[url];
      return route ? route() : new Response('no route', { status: 404 });
    }),
  );
  return calls;
}

const CONFIG_URL = 'https://cfg.test/customers.json';
const customersConfig = {
  domain: 'customer',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [{ key: 'name', label: 'Nome', type: 'string' }],
  operations: {
    list: { method: 'GET', path: '/customers', defaultParams: { status: 'active' }, queryParams: { status: 'status' } },
    get: { method: 'GET', path: '/customers/:id' },
    create: { method: 'POST', path: '/customers' },
    segments: { method: 'GET', path: '/segments', serviceId: 'catalog-api' },
  },
  cache: { strategy: 'local' },
};
const customersEntry: MfeEntry = { id: 'customers', label: 'Clientes', kind: 'functional', remoteUrl: CONFIG_URL };
const runtime: PrefetchContext['runtime'] = {
  services: { 'customer-api': 'https://api.test/customers-svc/' },
  serviceOrigin: 'https://origin.test',
  env: { 'shell-tenant': 'demo', 'shell-site': 'loja-1' },
};
const http = () => buildHttpClient({ getAuthToken: () => 'operator-token' });

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('functional screens', () => {
  it('stores under the controller key exactly the rows and request the screen makes', async () => {
    const rows = [{ id: 1, name: 'Ana' }];
    const calls = network({
      [CONFIG_URL]: () => json(customersConfig),
      'https://api.test/customers-svc/customers?status=active': () => json(rows),
      'https://origin.test/__service/catalog-api/segments': () => json([]),
    });
    const cache = memoryCache();
    const counters = await prefetchAllDomains([customersEntry], { http: http(), runtime, cache });

    expect(counters).toEqual({ configs: 1, lists: 2, bundles: 0, failures: 0, bytes: 0, unchanged: 0 });
    const prefetchListCall = calls.find((call) => call.url.includes('/customers?'));
    expect(await cache.get(LIST_CACHE_COLLECTION, listCacheKey('customer', {}))).toEqual(rows);

    // What the screen's provider builds and what the controller calls on an empty route query.
    calls.length = 0;
    const config = parseFunctionalConfig(customersConfig);
    const resolve = createServiceResolver(http(), runtime);
    const screen = buildFunctionalService(config.operations, resolve('customer-api'), functionalExtraHeaders(runtime.env), resolve);
    expect(await screen.list!({})).toEqual(rows);
    expect(prefetchListCall).toEqual(calls[0]);
    expect(calls[0]?.headers).toMatchObject({ authorization: 'Bearer operator-token', 'x-tenant': 'demo', 'x-site': 'loja-1' });
  });

  it.each([
    ['a service missing from the map and the origin', { services: {} }, { configs: 1, lists: 0, bundles: 0, failures: 0, bytes: 0, unchanged: 0 }],
    ['a configuration that cannot be read', null, { configs: 0, lists: 0, bundles: 0, failures: 1, bytes: 0, unchanged: 0 }],
  ])('%s', async (_case, override, expected) => {
    network({ [CONFIG_URL]: () => (override === null ? new Response('', { status: 500 }) : json(customersConfig)) });
    const counters = await prefetchAllDomains([customersEntry], {
      http: http(),
      runtime: override ?? runtime,
      cache: memoryCache(),
    });
    expect(counters).toEqual(expected);
  });

  it('counts a failed read, stores no object list, and still writes the final line', async () => {
    network({
      [CONFIG_URL]: () => json(customersConfig),
      'https://api.test/customers-svc/customers?status=active': () => json({ rows: [] }),
      'https://origin.test/__service/catalog-api/segments': () => new Response('', { status: 503 }),
    });
    const info = vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const cache = memoryCache();
    const counters = await prefetchAllDomains([customersEntry], { http: http(), runtime, cache });
    expect(counters).toEqual({ configs: 1, lists: 1, bundles: 0, failures: 1, bytes: 0, unchanged: 0 });
    expect(cache.entries.size).toBe(0);
    expect(info).toHaveBeenCalledWith(
      expect.stringMatching(/^\[shell-desktop\]\[offline\] prefetch concluído em \d+ms — configs=1 lists=1 bundles=0 falhas=1 bytes=0 inalterados=0$/),
    );
  });

  it('stores the lists of every domain in one batch when the cache takes several entries at once', async () => {
    const productsUrl = 'https://cfg.test/products.json';
    const productsConfig = { ...customersConfig, domain: 'product', operations: { list: { method: 'GET', path: '/products' } } };
    const customers = [{ id: 1, name: 'Ana' }];
    const products = [{ id: 'p1', name: 'Café' }];
    network({
      [CONFIG_URL]: () => json(customersConfig),
      [productsUrl]: () => json(productsConfig),
      'https://api.test/customers-svc/customers?status=active': () => json(customers),
      'https://api.test/customers-svc/products': () => json(products),
    });
    const sql = createFakeSqlite();
    const cache = createSqliteCacheCapability(sql.open);
    const entries: MfeEntry[] = [customersEntry, { id: 'products', label: 'Produtos', kind: 'functional', remoteUrl: productsUrl }];
    const counters = await prefetchAllDomains(entries, { http: http(), runtime, cache });

    expect(counters).toMatchObject({ configs: 2, lists: 2 });
    expect(sql.batches).toEqual([2]);
    expect(await cache.get(LIST_CACHE_COLLECTION, listCacheKey('customer', {}))).toEqual(customers);
    expect(await cache.get(LIST_CACHE_COLLECTION, listCacheKey('product', {}))).toEqual(products);
  });
});

describe('federated remotes', () => {
  const REMOTE = 'https://cdn.test/sale/remoteEntry.js';
  const saleEntry: MfeEntry = { id: 'sale', label: 'Venda', remoteName: 'sale', remoteUrl: REMOTE };

  it('warms the entry and every chunk and stylesheet of its manifest through mfeproxy', async () => {
    const manifest = {
      metaData: { publicPath: 'https://cdn.test/sale/' },
      exposes: [{ assets: { js: { sync: ['__federation_expose_Sale.js'], async: ['lazy-Receipt.js'] }, css: { sync: ['sale.css'], async: [] } } }],
      shared: [{ assets: { js: { sync: ['vendor.js'], async: [] }, css: { sync: [], async: [] } } }],
    };
    const files = ['remoteEntry.js', '__federation_expose_Sale.js', 'lazy-Receipt.js', 'sale.css', 'vendor.js'];
    const calls = network({
      [toMfeProxyUrl('https://cdn.test/sale/mf-manifest.json')]: () => json(manifest),
      ...Object.fromEntries(files.map((file) => [toMfeProxyUrl(`https://cdn.test/sale/${file}`), () => new Response('x')])),
      // What mfeproxy says of each answer: downloaded in full, or served from its copy.
      [toMfeProxyUrl('https://cdn.test/sale/remoteEntry.js')]: () => new Response('entrada', { headers: { 'X-Mfe-Proxy-Cache': 'network' } }),
      [toMfeProxyUrl('https://cdn.test/sale/vendor.js')]: () => new Response('vendor', { headers: { 'X-Mfe-Proxy-Cache': 'revalidated' } }),
      [toMfeProxyUrl('https://cdn.test/sale/sale.css')]: () => new Response('css', { headers: { 'X-Mfe-Proxy-Cache': 'disk-fallback' } }),
    });
    const relative: MfeEntry = { id: 'lib', label: 'Lib', kind: 'library', remoteName: 'lib', remoteUrl: '/lib/remoteEntry.js' };
    const counters = await prefetchAllDomains([saleEntry, relative], { http: http(), runtime, cache: memoryCache() });

    // Two bodies without the header count as downloaded ('x' each) beside the 7-byte entry.
    expect(counters).toEqual({ configs: 0, lists: 0, bundles: 5, failures: 0, bytes: 9, unchanged: 2 });
    expect(calls.every((call) => call.url.startsWith('mfeproxy://proxy/'))).toBe(true);
  });

  it('keeps at most the bound in flight and issues nothing once superseded', async () => {
    let inFlight = 0;
    let peak = 0;
    const release: Array<() => void> = [];
    const slow = () =>
      new Promise<Response>((resolve) => {
        inFlight += 1;
        peak = Math.max(peak, inFlight);
        release.push(() => {
          inFlight -= 1;
          resolve(new Response('', { status: 404 }));
        });
      });
    const entries: MfeEntry[] = Array.from({ length: 20 }, (_, i) => ({
      id: `m${i}`,
      label: `M${i}`,
      remoteName: `m${i}`,
      remoteUrl: `https://cdn.test/m${i}/remoteEntry.js`,
    }));
    const calls = network(Object.fromEntries(entries.map((entry) => [toMfeProxyUrl(entry.remoteUrl), slow])));
    const superseded = new AbortController();
    const run = prefetchAllDomains(entries, { http: http(), runtime, cache: memoryCache(), signal: superseded.signal, concurrency: 6 });
    await vi.waitFor(() => expect(release).toHaveLength(6));
    superseded.abort();
    release.splice(0).forEach((finish) => finish());
    await run;
    expect(peak).toBe(6);
    // Neither the queued entries nor the manifests of the six in flight start.
    expect(calls).toHaveLength(6);
  });
});
