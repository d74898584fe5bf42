import type { PairedIdentity } from '@mfe/pairing';
import { describe, expect, test } from 'vitest';

import { buildRuntimeConfig, deriveServiceOrigin, effectiveServices, heartbeatUrl } from './pairedServices';

const identity = (services?: Record<string, string>): PairedIdentity => ({
  tenantId: 't',
  themeId: 'th',
  layoutId: 'l',
  credentials: { accessToken: 'acc', expiresIn: 60, refreshToken: 'r', refreshPayload: { deviceId: 'd', deviceSecret: 'segredo' } },
  ...(services ? { services } : {}),
});

describe('paired services', () => {
  test.each([
    [{ 'device-api': 'https://dev.example:8443/base///' }, 'https://dev.example:8443'],
    [{ 'config-manager': 'https://cfg.example/x', 'device-api': 'https://dev.example' }, 'https://cfg.example'],
    [{ 'config-manager': 'não é url', 'device-api': 'https://dev.example' }, undefined],
    [undefined, undefined],
  ])('service origin of %j is %s', (services, origin) => {
    expect(deriveServiceOrigin(identity(services))).toBe(origin);
  });

  test('fills in only the proxied services the identity lacks', () => {
    const services = effectiveServices(identity({ 'device-api': 'https://dev.example/central', 'auth-api': 'https://auth.example' }), 'https://dev.example');
    expect(services).toEqual({
      'device-api': 'https://dev.example/central',
      'auth-api': 'https://auth.example',
      central: 'https://dev.example/__service/central',
      'config-manager': 'https://dev.example/__service/config-manager',
      'mfe-registry-api': 'https://dev.example/__service/mfe-registry-api',
      iam: 'https://dev.example/__service/iam',
    });
    expect(heartbeatUrl(identity({ 'device-api': 'https://dev.example/central//' }))).toBe('https://dev.example/central/device/v1/devices/me/heartbeat');
    expect(heartbeatUrl(identity({}))).toBeUndefined();
  });

  test('the runtime configuration never carries the device secret', () => {
    const config = buildRuntimeConfig(identity({ 'config-manager': 'https://cfg.example' }), { 'config-manager': 'https://cfg.example' }, 'https://cfg.example', 'op-1', 'fresh');
    expect(config.identity).toEqual({ tenantId: 't', themeId: 'th', layoutId: 'l', operatorId: 'op-1', credentials: { accessToken: 'fresh', expiresIn: 60 } });
    expect(JSON.stringify(config)).not.toContain('segredo');
    expect(config.env).toEqual({ 'config-manager-url': 'https://cfg.example' });
  });
});
