import { describe, expect, it } from 'vitest';

import { FakeVault } from '../../test-support/fakeVault';

describe('secureStorage', () => {
  it('round-trips non-ASCII text and reads an absent key as null', async () => {
    const storage = new FakeVault().storage();
    await storage.secureSet('k', 'ção — 你好');
    expect(await storage.secureGet('k')).toBe('ção — 你好');
    expect(await storage.secureGet('absent')).toBeNull();
  });

  it('has every write and removal on disk before it resolves', async () => {
    const vault = new FakeVault();
    const storage = vault.storage('c');
    await storage.secureSet('k', 'v');
    expect(vault.savedText('c', 'k')).toBe('v');
    await storage.secureRemove('k');
    expect(vault.savedText('c', 'k')).toBeUndefined();
  });

  it('reads after a restart what was written before it', async () => {
    const vault = new FakeVault();
    await vault.storage('c').secureSet('k', 'kept');
    expect(await vault.storage('c').secureGet('k')).toBe('kept');
  });

  it('opens once for concurrent first calls, creating the client when it does not exist', async () => {
    const vault = new FakeVault();
    const storage = vault.storage('c');
    await Promise.all([storage.secureGet('a'), storage.secureSet('b', '1'), storage.secureGet('c')]);
    expect(vault.opens).toBe(1);
    expect(vault.calls.filter((call) => call.startsWith('loadClient') || call.startsWith('createClient'))).toEqual([
      'loadClient c',
      'createClient c',
    ]);
  });

  it('keeps two writes issued together', async () => {
    const vault = new FakeVault();
    const storage = vault.storage('c');
    await Promise.all([storage.secureSet('a', '1'), storage.secureSet('b', '2')]);
    expect([vault.savedText('c', 'a'), vault.savedText('c', 'b')]).toEqual(['1', '2']);
  });

  it('fails every later call of the page once opening failed', async () => {
    const vault = new FakeVault().fail('open');
    const storage = vault.storage();
    await expect(storage.secureGet('k')).rejects.toThrow('vault open failed');
    vault.heal('open');
    await expect(storage.secureSet('k', 'v')).rejects.toThrow('vault open failed');
    expect(vault.opens).toBe(1);
  });

  it('fails the opening when the client can be neither loaded nor created', async () => {
    const storage = new FakeVault().fail('createClient').storage();
    await expect(storage.secureGet('k')).rejects.toThrow('vault createClient failed');
  });
});
