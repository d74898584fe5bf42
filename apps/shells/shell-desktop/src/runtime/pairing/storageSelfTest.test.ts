import { describe, expect, it } from 'vitest';

import { FakeVault } from '../../test-support/fakeVault';
import { isFailureLine, runStorageSelfTest, STORAGE_CHECK_KEYS } from './storageSelfTest';

const clock = { now: () => 1700000000000, random: () => 0.5 };

describe('storage self-test', () => {
  it('passes both round trips, creates the marker, and finds it on the next start', async () => {
    const vault = new FakeVault();
    vault.saveText('test-client', 'mfe.pairing.identity', '{"kept":true}');

    const first = await runStorageSelfTest(vault.storage(), clock);
    expect(first).toEqual([
      'PASS — secureSet → secureGet round-trip',
      'PASS — secureRemove → secureGet volta null',
      'PERSISTÊNCIA: marcador CRIADO agora → 1700000000000-i (reabra o app pra confirmar que persiste)',
    ]);

    // A new storage over the same file is what a restart sees.
    const second = await runStorageSelfTest(vault.storage(), clock);
    expect(second[2]).toBe('PERSISTÊNCIA: marcador JÁ EXISTIA (de execução anterior) → 1700000000000-i');
    expect(vault.savedText('test-client', STORAGE_CHECK_KEYS.marker)).toBeUndefined();
    expect(vault.savedText('test-client', 'mfe.pairing.identity')).toBe('{"kept":true}');
    expect(vault.calls.filter((call) => call.includes('mfe.'))).toEqual([]);
  });

  it('reports a probe that does not come back, in red', async () => {
    const vault = new FakeVault();
    const storage = vault.storage();
    const lying = { ...storage, secureGet: async (key: string) => (key === STORAGE_CHECK_KEYS.marker ? 'other' : storage.secureGet(key)) };
    const lines = await runStorageSelfTest(lying, clock);
    expect(lines.slice(0, 2)).toEqual(['FAIL — secureSet → secureGet round-trip', 'FAIL — secureRemove → secureGet volta null']);
    expect(lines.map(isFailureLine)).toEqual([true, true, false]);
  });

  it('ends with the vault failure after the lines already made', async () => {
    const vault = new FakeVault().fail('remove');
    expect(await runStorageSelfTest(vault.storage(), clock)).toEqual([
      'PASS — secureSet → secureGet round-trip',
      'ERRO NA BATERIA: vault remove failed',
    ]);
  });

  it('a run asked for while one is in progress joins it instead of overlapping it', async () => {
    const vault = new FakeVault();
    const storage = vault.storage();
    let tick = 1700000000000;
    const ticking = { now: () => tick++, random: () => 0.5 };
    const [first, second] = await Promise.all([runStorageSelfTest(storage, ticking), runStorageSelfTest(storage, ticking)]);
    expect(first.filter(isFailureLine)).toEqual([]);
    expect(second).toEqual(first);
    expect(vault.calls.filter((call) => call.startsWith('insert') && call.includes('persistence'))).toHaveLength(1);
  });
});
