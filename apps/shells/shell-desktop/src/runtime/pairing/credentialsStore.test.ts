import type { PairedIdentity } from '@mfe/pairing';
import { describe, expect, it } from 'vitest';

import { createCredentialsStore } from './credentialsStore';
import { FakePairingHost } from '../../test-support/fakePairingHost';

const IDENTITY: PairedIdentity = {
  tenantId: 'tenant-1',
  themeId: 'theme-1',
  layoutId: 'layout-1',
  credentials: { accessToken: 'device-jwt', expiresIn: 3600, refreshPayload: { deviceId: 'd1' } },
  services: { 'device-api': 'https://device.example' },
};

function setup(stored: unknown = null) {
  const host = new FakePairingHost();
  host.stored = stored as PairedIdentity | null;
  return { host, store: createCredentialsStore(host) };
}

describe('credentialsStore.load', () => {
  it('returns the identity the host keeps', async () => {
    expect(await setup(IDENTITY).store.load()).toEqual({ identity: IDENTITY });
    expect(await setup(IDENTITY).store.getAccessToken()).toBe('device-jwt');
  });

  it.each<[string, unknown]>([
    ['nothing stored', null],
    ['an empty access token', { ...IDENTITY, credentials: { accessToken: '' } }],
    ['no credentials', { ...IDENTITY, credentials: undefined }],
    ['an empty tenant', { ...IDENTITY, tenantId: '' }],
    ['a numeric layout', { ...IDENTITY, layoutId: 7 }],
  ])('reads %s as no pairing', async (_case, stored) => {
    const { store } = setup(stored);
    expect(await store.load()).toBeNull();
    expect(await store.getAccessToken()).toBeNull();
  });

  it('reads a failing host as no pairing, and tells a set-aside vault', async () => {
    const failing = setup(IDENTITY);
    failing.host.fail('identity');
    expect(await failing.store.load()).toBeNull();
    expect(await failing.store.storedPairingLost()).toBe(false);
    const recovered = setup();
    recovered.host.recovered = 'salt lost';
    expect(await recovered.store.storedPairingLost()).toBe(true);
  });
});

describe('credentialsStore.clear', () => {
  it('asks the host with the reason, and never rejects when the host keeps the pairing', async () => {
    const kept = setup(IDENTITY);
    kept.host.removalAllowed = false;
    await expect(kept.store.clear('wipe')).resolves.toBeUndefined();
    expect(await kept.store.load()).not.toBeNull();

    const removed = setup(IDENTITY);
    await removed.store.clear('wipe');
    expect(await removed.store.load()).toBeNull();
  });
});

describe('operator token', () => {
  it('is saved, read and cleared', async () => {
    const { store } = setup();
    await store.saveOperatorToken('op-jwt');
    expect(await store.getOperatorToken()).toBe('op-jwt');
    await store.clearOperatorToken();
    expect(await store.getOperatorToken()).toBeNull();
  });

  it('behaves as if nothing were stored when the host fails', async () => {
    const { host, store } = setup(IDENTITY);
    host.fail('saveOperatorToken').fail('operatorToken').fail('clearOperatorToken');
    await expect(store.saveOperatorToken('op')).resolves.toBeUndefined();
    expect(await store.getOperatorToken()).toBeNull();
    await expect(store.clearOperatorToken()).resolves.toBeUndefined();
  });
});
