import { afterEach, describe, expect, test, vi } from 'vitest';

import { json, routeFetch, text } from '@mfe/interface/test-support/routeFetch';
import { loadMfeRegistry } from './loadMfeRegistry';
import { normalizeRegistryEntries } from './processRegistryList';

const BASE = 'https://api.example/__service/mfe-registry-api';
const DOC = `${BASE}/mfe-registry.json`;
const KEY = `mfe_registry_${BASE}`;

function memoryStorage(initial: Record<string, string> = {}, failWrites = false) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: async (key: string) => items.get(key) ?? null,
    setItem: async (key: string, value: string) => {
      if (failWrites) throw new Error('disco cheio');
      items.set(key, value);
    },
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('loadMfeRegistry', () => {
  test('trailing slashes are dropped from the document URL and the storage key; the list is stored', async () => {
    const calls = routeFetch({ [`GET ${DOC}`]: json({ mfes: [{ id: 'a' }] }) });
    const storage = memoryStorage();
    expect(await loadMfeRegistry(`${BASE}///`, { storage })).toEqual([{ id: 'a' }]);
    expect(calls.map((call) => call.url)).toEqual([DOC]);
    expect(storage.items.get(KEY)).toBe('[{"id":"a"}]');
  });

  test.each([
    ['a 500', text('erro', 500), `Registry HTTP 500 (${DOC})`],
    ['a document without mfes', json({ list: [] }), `Registry: formato invalido, esperado { "mfes": [...] } (${DOC})`],
    ['a network failure', new TypeError('Load failed'), 'Load failed'],
    ['a document past the size limit', text(`{"mfes":[${' '.repeat(2 * 1024 * 1024)}]}`, 200), `O documento registry (${DOC}) passa do limite de 2 MiB`],
  ])('%s falls back to the stored copy, and fails with its own error without one', async (_case, answer, message) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    routeFetch({ [`GET ${DOC}`]: answer });
    expect(await loadMfeRegistry(BASE, { storage: memoryStorage({ [KEY]: '[{"id":"guardado"}]' }) })).toEqual([{ id: 'guardado' }]);
    await expect(loadMfeRegistry(BASE, { storage: memoryStorage() })).rejects.toThrow(message);
  });

  test('a store that fails keeps the fresh answer', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    routeFetch({ [`GET ${DOC}`]: json({ mfes: [{ id: 'novo' }] }) });
    const storage = memoryStorage({ [KEY]: '[{"id":"velho"}]' }, true);
    expect(await loadMfeRegistry(BASE, { storage })).toEqual([{ id: 'novo' }]);
    expect(warn).toHaveBeenCalled();
  });
});

describe('normalizeRegistryEntries', () => {
  test('resolves relative remote URLs against the service origin and drops unusable entries', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const list = [
      { id: 'caixa', label: 'Caixa', remoteUrl: '/mfe/caixa/remoteEntry.js' },
      { id: 'ext', label: 'Ext', remoteUrl: 'https://cdn.example/x/remoteEntry.js', kind: 'library', remoteName: 'ext' },
      { id: 'clientes', remoteUrl: '/api/functional-configs/clientes', kind: 'functional' },
      'texto',
      null,
      { id: '  ', remoteUrl: '/x' },
      { id: 'sem-url' },
      { id: 'url-numero', remoteUrl: 7 },
    ];
    const entries = normalizeRegistryEntries(list, 'https://api.example');
    expect(entries).toEqual([
      { id: 'caixa', label: 'Caixa', remoteUrl: 'https://api.example/mfe/caixa/remoteEntry.js' },
      { id: 'ext', label: 'Ext', remoteUrl: 'https://cdn.example/x/remoteEntry.js', kind: 'library', remoteName: 'ext' },
      { id: 'clientes', label: 'clientes', remoteUrl: 'https://api.example/api/functional-configs/clientes', kind: 'functional' },
    ]);
    expect(warn).toHaveBeenCalledTimes(5);
    expect(normalizeRegistryEntries([list[0]], undefined)[0]?.remoteUrl).toBe('/mfe/caixa/remoteEntry.js');
  });
});
