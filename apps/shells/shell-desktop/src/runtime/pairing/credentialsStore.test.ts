import type { PairedIdentity } from '@mfe/pairing';
import { describe, expect, it } from 'vitest';

import { createCredentialsStore, VAULT_KEYS } from './credentialsStore';
import { FakeVault } from '../../test-support/fakeVault';

const CLIENT = 'test-client';

const IDENTITY: PairedIdentity = {
  tenantId: 'tenant-1',
  themeId: 'theme-1',
  layoutId: 'layout-1',
  credentials: { accessToken: 'device-jwt', expiresIn: 3600, refreshPayload: { deviceId: 'd1', deviceSecret: 's1' } },
  services: { 'device-api': 'https://device.example' },
};

function setup(stored?: string) {
  const vault = new FakeVault();
  if (stored !== undefined) vault.saveText(CLIENT, VAULT_KEYS.identity, stored);
  return { vault, store: createCredentialsStore(vault.storage(CLIENT)) };
}

describe('credentialsStore.load', () => {
  it('returns a stored valid identity', async () => {
    expect(await setup(JSON.stringify(IDENTITY)).store.load()).toEqual({ identity: IDENTITY });
  });

  const notAPairing: Array<[string, string | undefined]> = [
    ['nothing stored', undefined],
    ['text that is not JSON', '{"tenantId":'],
    ['a JSON array', '[]'],
    ['an empty access token', JSON.stringify({ ...IDENTITY, credentials: { accessToken: '' } })],
    ['no credentials', JSON.stringify({ ...IDENTITY, credentials: undefined })],
    ['an empty tenant', JSON.stringify({ ...IDENTITY, tenantId: '' })],
    ['no theme', JSON.stringify({ ...IDENTITY, themeId: undefined })],
    ['a numeric layout', JSON.stringify({ ...IDENTITY, layoutId: 7 })],
  ];
  it.each(notAPairing)('reads %s as no pairing', async (_case, stored) => {
    const { store } = setup(stored);
    expect(await store.load()).toBeNull();
    expect(await store.getAccessToken()).toBeNull();
  });

  it('reads a vault that cannot be read as no pairing', async () => {
    const { vault, store } = setup(JSON.stringify(IDENTITY));
    vault.fail('get');
    expect(await store.load()).toBeNull();
  });
});

describe('credentialsStore writes', () => {
  it('saves the identity so that a fresh start reads it back, members in order', async () => {
    const { vault, store } = setup();
    await store.save(IDENTITY);
    const saved = vault.savedText(CLIENT, VAULT_KEYS.identity)!;
    expect(Object.keys(JSON.parse(saved))).toEqual(['tenantId', 'themeId', 'layoutId', 'credentials', 'services']);
    expect(await createCredentialsStore(vault.storage(CLIENT)).getAccessToken()).toBe('device-jwt');
  });

  it('rejects a save the vault could not write', async () => {
    const { vault, store } = setup();
    vault.fail('save');
    await expect(store.save(IDENTITY)).rejects.toThrow('vault save failed');
  });

  it('replaces only the credentials of a stored identity', async () => {
    const { vault, store } = setup(JSON.stringify(IDENTITY));
    await store.updateCredentials({ accessToken: 'renewed', refreshToken: 'r' });
    expect(JSON.parse(vault.savedText(CLIENT, VAULT_KEYS.identity)!)).toEqual({
      ...IDENTITY,
      credentials: { accessToken: 'renewed', refreshToken: 'r' },
    });
  });

  it('writes nothing when updating credentials without a stored identity', async () => {
    const { vault, store } = setup();
    await store.updateCredentials({ accessToken: 'renewed' });
    expect(vault.calls.filter((call) => call.startsWith('insert') || call === 'save')).toEqual([]);
  });
});

describe('credentialsStore.clear', () => {
  it('removes identity, credentials and operator token in that order', async () => {
    const { vault, store } = setup(JSON.stringify(IDENTITY));
    vault.saveText(CLIENT, VAULT_KEYS.operatorToken, 'op');
    await store.clear();
    expect(vault.calls.filter((call) => call.startsWith('remove'))).toEqual([
      'remove mfe.pairing.identity',
      'remove mfe.pairing.credentials',
      'remove mfe.operator.token',
    ]);
    expect(vault.disk.get(CLIENT)?.size).toBe(0);
  });

  it('runs every removal even when one fails, and never rejects', async () => {
    const { vault, store } = setup(JSON.stringify(IDENTITY));
    vault.saveText(CLIENT, VAULT_KEYS.operatorToken, 'op');
    vault.fail('remove', (key) => key === VAULT_KEYS.identity);
    await expect(store.clear()).resolves.toBeUndefined();
    expect(vault.savedText(CLIENT, VAULT_KEYS.operatorToken)).toBeUndefined();
  });

  it('resolves on an empty vault', async () => {
    await expect(setup().store.clear()).resolves.toBeUndefined();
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

  it('behaves as if nothing were stored when the vault failed to open', async () => {
    const { vault, store } = setup(JSON.stringify(IDENTITY));
    vault.fail('open');
    await expect(store.saveOperatorToken('op')).resolves.toBeUndefined();
    expect(await store.getOperatorToken()).toBeNull();
    await expect(store.clearOperatorToken()).resolves.toBeUndefined();
    expect(await store.load()).toBeNull();
    await expect(store.save(IDENTITY)).rejects.toThrow('vault open failed');
  });
});
