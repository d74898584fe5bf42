import { describe, expect, it } from 'vitest';

import { buildCodePairPayload, decodeQRString, normalizePairCode } from './qrScanner';

const SERVICES = {
  'config-manager': 'https://config.example',
  'mfe-registry-api': 'https://registry.example',
  'device-api': 'https://device.example',
  'auth-api': 'https://auth.example',
};

const PAYLOAD = {
  pairEndpoint: 'https://device.example/device/v1/pair',
  deviceId: 'dev-1',
  token: 'one-time',
  tenantId: 'tenant-1',
  tenantSlug: 'padaria',
  channel: 'pdv',
  services: SERVICES,
  pairCode: '123-456',
  pairCodeExpiresAt: '2030-01-01T00:00:00Z',
};

function base64Utf8(text: string): string {
  return btoa(String.fromCharCode(...new TextEncoder().encode(text)));
}

const without = (member: string) => JSON.stringify({ ...PAYLOAD, [member]: undefined });
const withValue = (member: string, value: unknown) => JSON.stringify({ ...PAYLOAD, [member]: value });
const withService = (id: string, url: unknown) => withValue('services', { ...SERVICES, [id]: url });

describe('decodeQRString', () => {
  it('splits the endpoint from the rest of the payload, extras included', () => {
    const { pairEndpoint, ...rest } = PAYLOAD;
    expect(decodeQRString(`  ${JSON.stringify(PAYLOAD)}\n`)).toEqual({ endpoint: pairEndpoint, payload: rest });
  });

  it('reads the payload of a deep link, standard Base64 escaped or not', () => {
    const json = JSON.stringify({ ...PAYLOAD, tenantSlug: 'são-joão~~~' });
    const encoded = base64Utf8(json);
    expect(encoded).toMatch(/\+/);
    for (const link of [`brenko://pair?qr=${encodeURIComponent(encoded)}`, `brenko://pair?qr=${encoded}`]) {
      expect(decodeQRString(link).payload.tenantSlug).toBe('são-joão~~~');
    }
  });

  const failures: Array<[string, string, string]> = [
    ['a deep link without qr', 'brenko://pair', 'Deeplink brenko:// sem parâmetro qr'],
    ['a deep link with an empty qr', 'brenko://pair?qr=', 'Deeplink brenko:// sem parâmetro qr'],
    ['a deep link whose qr is not Base64', 'brenko://pair?qr=%%%', 'Payload inválido: não é JSON ('],
    ['a deep link whose qr is not JSON', `brenko://pair?qr=${btoa('hello')}`, 'Payload inválido: não é JSON ('],
    ['text that is not JSON', '{"pairEndpoint":', 'Payload inválido: não é JSON ('],
    ['a JSON string', '"https://x"', 'Payload inválido: não é objeto'],
    ['a JSON array', '[]', 'Payload inválido: não é objeto'],
    ['null', 'null', 'Payload inválido: não é objeto'],
    [
      'a plain HTTP endpoint, before any other fault',
      JSON.stringify({ ...PAYLOAD, pairEndpoint: 'http://device.example/device/v1/pair', token: '' }),
      'Payload inválido: campo `pairEndpoint` deve ser URL HTTPS absoluta',
    ],
    ['no endpoint', without('pairEndpoint'), 'Payload inválido: campo `pairEndpoint` deve ser URL HTTPS absoluta'],
    [
      'no device id, before the token',
      JSON.stringify({ ...PAYLOAD, deviceId: undefined, token: undefined }),
      'Payload inválido: campo `deviceId` obrigatório',
    ],
    ['an empty token', withValue('token', ''), 'Payload inválido: campo `token` obrigatório'],
    ['a numeric tenant', withValue('tenantId', 42), 'Payload inválido: campo `tenantId` obrigatório'],
    ['no tenant slug', without('tenantSlug'), 'Payload inválido: campo `tenantSlug` obrigatório'],
    [
      'no channel, before the services',
      JSON.stringify({ ...PAYLOAD, channel: undefined, services: undefined }),
      'Payload inválido: campo `channel` obrigatório',
    ],
    ['no services', without('services'), 'Payload inválido: campo `services` obrigatório'],
    ['services as a list', withValue('services', []), 'Payload inválido: campo `services` obrigatório'],
    [
      'no config-manager, before the device-api',
      withValue('services', { ...SERVICES, 'config-manager': undefined, 'device-api': undefined }),
      'Payload inválido: services["config-manager"] deve ser URL HTTPS absoluta',
    ],
    [
      'a plain HTTP registry',
      withService('mfe-registry-api', 'http://registry.example'),
      'Payload inválido: services["mfe-registry-api"] deve ser URL HTTPS absoluta',
    ],
    [
      'a numeric device-api',
      withService('device-api', 443),
      'Payload inválido: services["device-api"] deve ser URL HTTPS absoluta',
    ],
    [
      'a plain HTTP auth-api',
      withService('auth-api', 'http://auth.example'),
      'Payload inválido: services["auth-api"] deve ser URL HTTPS absoluta',
    ],
  ];
  it.each(failures)('rejects %s', (_case, raw, message) => {
    expect(() => decodeQRString(raw)).toThrow(message);
  });

  it('quotes the parser message inside the parentheses', () => {
    expect(() => decodeQRString('{')).toThrow(/^Payload inválido: não é JSON \(.+\)$/);
  });
});

describe('normalizePairCode', () => {
  const cases: Array<[string, string | null]> = [
    ['123456', '123-456'],
    ['123-456', '123-456'],
    ['12 34 56', '123-456'],
    ['12a34b56', '123-456'],
    [' 123.456 ', '123-456'],
    ['12345', null],
    ['1234567', null],
    ['', null],
    ['abc-def', null],
  ];
  it.each(cases)('%j → %j', (raw, expected) => {
    expect(normalizePairCode(raw)).toBe(expected);
  });
});

describe('buildCodePairPayload', () => {
  it('posts the canonical code and model to the pairing route of the origin', () => {
    expect(buildCodePairPayload('12 34 56', 'Tavrion Desktop (Desktop)', ' https://pair.example/__service/central// ')).toEqual({
      endpoint: 'https://pair.example/__service/central/device/v1/pair',
      payload: { pairCode: '123-456', model: 'Tavrion Desktop (Desktop)' },
    });
  });

  const failures: Array<[string, string, string, string]> = [
    ['a short code, before the origin', '12345', '', 'Código inválido: digite os 6 dígitos'],
    ['an empty origin', '123456', '', 'Serviço de pareamento não configurado: defina SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN'],
    ['an origin of slashes', '123456', ' // ', 'Serviço de pareamento não configurado'],
    ['a plain HTTP origin', '123456', 'http://pair.example', 'Serviço de pareamento não configurado'],
  ];
  it.each(failures)('rejects %s', (_case, code, origin, message) => {
    expect(() => buildCodePairPayload(code, 'm', origin)).toThrow(message);
  });
});
