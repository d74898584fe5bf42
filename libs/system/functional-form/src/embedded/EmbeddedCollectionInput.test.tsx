import { useFunctionalData, type FunctionalConfig } from '@mfe/functional-runtime';
import type { INavigation } from '@mfe/interface';
import { fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../index';
import { FieldRow } from '../form/FieldRow';
import { API, configUrl, FormHarness } from '../test-support/FormHarness';
import { json, routeFetch, type FetchCall } from '@mfe/interface/test-support/routeFetch';

// Item actions of an order's lines: a front-end route filled from the line,
// followed only when it stays a path of this page (the configuration's
// own check already refuses absolute URLs, backslashes and control characters).
let cases = 0;
function configWith(navigatePath: string): FunctionalConfig {
  cases += 1;
  return {
    domain: `orders-${cases}`,
    displayName: 'Pedidos',
    serviceId: 'customer-api',
    primaryKey: 'id',
    fields: [
      {
        key: 'lines',
        label: 'Itens',
        type: 'embedded-collection',
        subFields: [{ key: 'sku', label: 'SKU', type: 'string', required: true }],
        readonly: true,
        operations: { itemActions: [{ op: 'openProduct', label: 'Ver produto' }] },
      },
    ],
    operations: {
      list: { method: 'GET', path: '/orders' },
      openProduct: { method: 'GET', path: navigatePath, intent: 'navigate' },
    },
  };
}

let calls: FetchCall[];
let config: FunctionalConfig;
const sku = (value: string) => ({ id: 'o-1', lines: [{ sku: value }] });

function install(navigatePath: string, order: Record<string, unknown>) {
  config = configWith(navigatePath);
  calls = routeFetch({
    [configUrl(config.domain)]: () => json(config),
    [`GET ${API}/orders`]: () => json([order]),
  });
}

beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function LinesOf() {
  const { controller, ready, config: cfg } = useFunctionalData();
  const { select } = controller;
  const loaded = controller.rows.length > 0;
  useEffect(() => {
    if (ready && loaded) void select('o-1');
  }, [ready, loaded, select]);
  if (!cfg || !controller.selected) return null;
  return <FieldRow field={cfg.fields[0]!} controller={controller} inputStyle={{}} labelStyle={{}} errorStyle={{}} />;
}

async function pressAction(): Promise<string[]> {
  const pushed: string[] = [];
  const navigation: INavigation = { push: (to) => void pushed.push(to), replace() {}, hardNavigate() {}, back() {} };
  render(
    <FormHarness domain={config.domain} navigation={navigation}>
      <LinesOf />
    </FormHarness>,
  );
  fireEvent.click(await screen.findByRole('button', { name: 'Ver produto' }));
  return pushed;
}

describe('embedded collection item actions', () => {
  it.each([
    ['a route of this page, filled and encoded', '/orders/:id/items/:sku', sku('A 1/2'), ['/orders/o-1/items/A%201%2F2']],
    ['a value that would leave the page stays encoded', '/orders/:id/items/:sku', sku('//evil.example'), ['/orders/o-1/items/%2F%2Fevil.example']],
    ['a protocol-relative route', '//evil.example/:sku', sku('x'), []],
  ])('%s', async (_name, path, order, expected) => {
    install(path, order);
    expect(await pressAction()).toEqual(expected);
    expect(calls.filter((call) => !call.url.startsWith(configUrl('')) && !call.url.endsWith('/orders'))).toEqual([]);
  });
});
