import { describe, expect, it } from 'vitest';

import type { Distribution } from '../distribution';
import { PAIRING_MESSAGES } from './pairingMessages';
import { codePairingAttempt, pairingTitle, pastePairingAttempt, shownPairingError, suggestedPairingHost } from './pairingScreenRules';

const ORIGIN = 'https://localhost:8443/__service/central';

function distribution(overrides: Partial<Distribution> = {}): Distribution {
  return {
    distId: 'd',
    productName: 'Brenko PDV',
    identifier: 'br.com.example',
    icons: {},
    window: { title: 'Brenko PDV', width: 800, height: 600 },
    pairing: { host: 'https://pair.example.com:8443/x' },
    deeplinkScheme: 'brenko',
    ...overrides,
  };
}

describe('pairing screen texts', () => {
  it.each([
    ['a URL gives its host and port', distribution(), 'pair.example.com:8443'],
    ['a value that is not a URL is shown raw', distribution({ pairing: { host: 'caixa central' } }), 'caixa central'],
    ['an empty value shows nothing', distribution({ pairing: { host: '' } }), null],
    ['no distribution shows nothing', undefined, null],
  ])('suggested host: %s', (_case, dist, expected) => {
    expect(suggestedPairingHost(dist)).toBe(expected);
  });

  it('titles the screen with the product, or generically without one', () => {
    expect(pairingTitle(distribution())).toBe('Parear Brenko PDV');
    expect(pairingTitle(undefined)).toBe('Parear este aparelho');
  });
});

describe('code and paste submissions', () => {
  it('sends any six digits typed as the canonical code, to the pairing service', () => {
    expect(codePairingAttempt('12a34b56', ORIGIN)).toEqual({
      ok: true,
      qr: { endpoint: `${ORIGIN}/device/v1/pair`, payload: { pairCode: '123-456', model: 'Tavrion Desktop (Desktop)' } },
    });
  });

  it.each([
    ['five digits', '12345', ORIGIN, PAIRING_MESSAGES.invalidCode],
    ['seven digits', '1234567', ORIGIN, PAIRING_MESSAGES.invalidCode],
    ['no pairing service configured', '123456', '', PAIRING_MESSAGES.pairingServiceNotConfigured],
  ])('refuses %s locally', (_case, code, origin, message) => {
    expect(codePairingAttempt(code, origin)).toEqual({ ok: false, message });
  });

  it('turns an undecodable paste into its message', () => {
    expect(pastePairingAttempt('brenko://pair')).toEqual({ ok: false, message: PAIRING_MESSAGES.deepLinkWithoutQr });
    expect(pastePairingAttempt('[]')).toEqual({ ok: false, message: PAIRING_MESSAGES.notObject });
  });

  it('shows the local error before the pairing error', () => {
    expect(shownPairingError('local', 'remote')).toBe('local');
    expect(shownPairingError(null, 'remote')).toBe('remote');
    expect(shownPairingError(null, undefined)).toBeNull();
  });
});
