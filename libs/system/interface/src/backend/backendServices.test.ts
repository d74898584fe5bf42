import { describe, expect, it } from 'vitest';
import { backendUrls } from './backendServices';

describe('backendUrls', () => {
  it.each([
    ['device login', backendUrls.deviceLogin('https://dev.test/'), 'https://dev.test/device/v1/auth/login'],
    ['heartbeat', backendUrls.deviceHeartbeat('https://dev.test///'), 'https://dev.test/device/v1/devices/me/heartbeat'],
    ['pairing', backendUrls.devicePair('https://o.test/__service/central'), 'https://o.test/__service/central/device/v1/pair'],
    [
      'identity',
      backendUrls.identity('https://cfg.test', 'loja 1', 'balcão&co'),
      'https://cfg.test/api/identity?tenantId=loja%201&channel=balc%C3%A3o%26co',
    ],
    ['design tokens', backendUrls.designTokens('https://cfg.test', 'loja'), 'https://cfg.test/api/design-tokens/loja'],
    ['design tokens, id with a slash', backendUrls.designTokens('https://cfg.test', '../x'), 'https://cfg.test/api/design-tokens/..%2Fx'],
    ['sublayout', backendUrls.sublayout('https://cfg.test', 'a b', 'c/d'), 'https://cfg.test/api/layouts/a%20b/c%2Fd'],
    ['definition catalog', backendUrls.definitionCatalog('https://cfg.test/', 'fiscal/cfop'), 'https://cfg.test/api/definitions/fiscal/cfop'],
    ['functional config', backendUrls.functionalConfig('https://cfg.test', 'produtos'), 'https://cfg.test/api/functional-configs/produtos'],
    ['registry', backendUrls.mfeRegistry('https://reg.test/'), 'https://reg.test/mfe-registry.json'],
    ['asset thumbnail', backendUrls.assetThumbnail('https://a.test', 'x/1'), 'https://a.test/asset/v1/assets/x%2F1/rendition?size=thumb'],
  ])('%s', (_name, actual, expected) => {
    expect(actual).toBe(expected);
  });
});
