import { describe, expect, it } from 'vitest';

import { takeDeepLink } from './deepLinkIntake';
import { PAIRING_MESSAGES } from './pairingMessages';

const payload = {
  pairEndpoint: 'https://api.example.com/device/v1/pair',
  deviceId: 'dev-1',
  token: 'tok',
  tenantId: 't-1',
  tenantSlug: 'loja',
  channel: 'pdv',
  services: {
    'config-manager': 'https://cfg.example.com',
    'mfe-registry-api': 'https://reg.example.com',
    'device-api': 'https://api.example.com',
    'auth-api': 'https://auth.example.com',
  },
};
const link = `brenko://pair?qr=${encodeURIComponent(btoa(JSON.stringify(payload)))}`;

describe('deep-link deliveries', () => {
  it('pairs with the first URL, handed on unchanged for the host to recognise, and ignores the rest', () => {
    const intake = takeDeepLink([link, 'brenko://pair']);
    expect(intake).toMatchObject({ kind: 'pair', qr: { endpoint: payload.pairEndpoint, payload: { deviceId: 'dev-1' }, link } });
  });

  it.each([[null], [[]]])('does nothing for %j', (urls) => {
    expect(takeDeepLink(urls)).toEqual({ kind: 'none' });
  });

  it('reports a first URL that does not decode, even when a later one would', () => {
    expect(takeDeepLink(['brenko://pair?x=1', link])).toEqual({ kind: 'invalid', message: PAIRING_MESSAGES.deepLinkWithoutQr });
  });
});
