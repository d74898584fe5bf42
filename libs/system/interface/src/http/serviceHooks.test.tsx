import { renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { RuntimeConfigProvider } from '../runtime/RuntimeConfigContext';
import type { RuntimeConfig } from '../runtime/runtimeTypes';
import { buildHttpClient } from './buildHttpClient';
import { HttpClientProvider, useHttpClient } from './HttpClientContext';
import { useServiceClient, useServiceUrl } from './serviceHooks';

const config: RuntimeConfig = { services: { catalog: 'https://catalog.test' } };

function withConfig(value: RuntimeConfig) {
  return ({ children }: { children: ReactNode }) => <RuntimeConfigProvider value={value}>{children}</RuntimeConfigProvider>;
}

afterEach(() => {
  delete (globalThis as { __MFE_RUNTIME_CONFIG__?: unknown }).__MFE_RUNTIME_CONFIG__;
});

describe('useServiceUrl', () => {
  it.each([
    ['an empty id', ''],
    ['an absent id', undefined],
  ])('gives empty text for %s', (_name, id) => {
    const { result } = renderHook(() => useServiceUrl(id), { wrapper: withConfig({}) });
    expect(result.current).toBe('');
  });

  it('resolves against the configuration in context', () => {
    const { result } = renderHook(() => useServiceUrl('catalog'), { wrapper: withConfig(config) });
    expect(result.current).toBe('https://catalog.test');
  });

  it('falls back to the configuration published on the global object', () => {
    (globalThis as { __MFE_RUNTIME_CONFIG__?: unknown }).__MFE_RUNTIME_CONFIG__ = { serviceOrigin: 'https://o.test' };
    const { result } = renderHook(() => useServiceUrl('orders'));
    expect(result.current).toBe('https://o.test/__service/orders');
  });

  it('throws for an id it cannot resolve', () => {
    expect(() => renderHook(() => useServiceUrl('orders'), { wrapper: withConfig(config) })).toThrow(
      'Servico "orders" nao configurado no runtime do MFE.',
    );
  });
});

describe('useHttpClient and useServiceClient', () => {
  it('gives the same module-wide client outside a provider', () => {
    const first = renderHook(() => useHttpClient()).result.current;
    const second = renderHook(() => useHttpClient()).result.current;
    expect(first).toBe(second);
  });

  it('builds the service client over the context client and keeps it across renders', () => {
    const client = buildHttpClient();
    const wrapper = ({ children }: { children: ReactNode }) => (
      <RuntimeConfigProvider value={config}>
        <HttpClientProvider client={client}>{children}</HttpClientProvider>
      </RuntimeConfigProvider>
    );
    const { result, rerender } = renderHook(() => useServiceClient('catalog'), { wrapper });
    const first = result.current;
    rerender();
    expect(result.current).toBe(first);
    expect(first.baseUrl).toBe('https://catalog.test');
  });
});
