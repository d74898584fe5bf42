import type { ComponentType } from 'react';
import { describe, expect, expectTypeOf, it } from 'vitest';
import * as api from './index';
import {
  defineFeatureModule,
  isFeatureModule,
  type FeatureModule,
  type HttpResult,
  type HttpRequestOptions,
  type IHttpClient,
} from './index';

describe('public entry', () => {
  it('loads and exposes the runtime API', () => {
    for (const name of [
      'buildHttpClient',
      'MfeHttpError',
      'HttpClientProvider',
      'useHttpClient',
      'createServiceClient',
      'resolveServiceUrl',
      'useServiceUrl',
      'useServiceClient',
      'loadDesignTokens',
      'loadSublayoutDefinition',
      'selectLayoutForShell',
      'loadLayout',
      'listAvailableThemes',
      'listSublayouts',
      'loadFullThemeLayouts',
      'ConfirmProvider',
      'useConfirm',
      'withAlpha',
      'mergeRegionConfig',
      'defineFeatureModule',
      'useActiveLayout',
      'PlatformContext',
    ]) {
      expect(api, name).toHaveProperty(name);
    }
  });
});

describe('feature modules', () => {
  const Root: ComponentType<{ greeting?: string }> = () => null;
  const manifest = { id: 'catalog', name: 'Catálogo', domain: 'catalog', version: '1.0.0' };

  it('defineFeatureModule returns the module itself', () => {
    const module = { manifest, FeatureRoot: Root };
    expect(defineFeatureModule(module)).toBe(module);
  });

  it.each<[string, unknown, boolean]>([
    ['one object with manifest and root', { manifest, FeatureRoot: Root }, true],
    ['a module without a root', { manifest }, false],
    ['a module without a manifest', { FeatureRoot: Root }, false],
    ['nothing', undefined, false],
  ])('isFeatureModule: %s', (_name, value, expected) => {
    expect(isFeatureModule(value)).toBe(expected);
  });
});

describe('HTTP client types', () => {
  it('derive the result from parseAs, else from the caller', () => {
    expectTypeOf<HttpResult<{ parseAs: 'response' }, unknown>>().toEqualTypeOf<Response>();
    expectTypeOf<HttpResult<{ parseAs: 'text' }, unknown>>().toEqualTypeOf<string>();
    expectTypeOf<HttpResult<{ parseAs: 'void' }, unknown>>().toEqualTypeOf<void>();
    expectTypeOf<HttpResult<HttpRequestOptions, { id: number }>>().toEqualTypeOf<{ id: number }>();
    expectTypeOf<IHttpClient['get']>().returns.resolves.toEqualTypeOf<unknown>();
    expectTypeOf<FeatureModule['FeatureRoot']>().toEqualTypeOf<ComponentType<Record<string, unknown>>>();
  });
});
