import type { FeatureModule } from '@mfe/interface';
import { registerRemote, type LoadedRemote, type MfeEntry } from '@mfe/mfe-loader';
import { afterEach, expect, test, vi } from 'vitest';

import { toMfeProxyUrl } from '../../platform/host/mfeProxyUrl';
import { loadLibraryRemotes, reloadIfRemoteUrlsChanged } from './loadLibraryRemotes';

const library = (id: string, extra: Partial<MfeEntry> = {}): MfeEntry => ({
  id,
  label: id,
  kind: 'library',
  remoteName: `lib_${id}`,
  remoteUrl: `https://mfe.localhost/${id}/remoteEntry.js`,
  modulePath: './module',
  ...extra,
});
const loaded = (register?: FeatureModule['register']): LoadedRemote => ({
  module: { manifest: { id: 'l', name: 'l', domain: 'd', version: '1' }, FeatureRoot: () => null, register },
});

afterEach(() => vi.restoreAllMocks());

test('libraries load one at a time in list order; failures and hangs are skipped with a warning', async () => {
  const log = vi.spyOn(console, 'log').mockImplementation(() => {});
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  const order: string[] = [];
  const slots: string[] = [];
  let lateRegister = false;
  const behaviour: Record<string, () => Promise<LoadedRemote>> = {
    promo: async () => loaded(({ slots: registry }) => registry.register('promo-banner', 'default', () => null)),
    quebrada: async () => Promise.reject(new Error('HTTP 502')),
    parada: () => new Promise((resolve) => setTimeout(() => resolve(loaded(() => void (lateRegister = true))), 200)),
    silenciosa: async () => loaded(),
  };
  const load = async (entry: MfeEntry) => {
    order.push(`start ${entry.id}`);
    try {
      return await behaviour[entry.id]!();
    } finally {
      order.push(`end ${entry.id}`);
    }
  };
  const entries = [library('promo'), library('quebrada'), { ...library('feature'), kind: undefined } as unknown as MfeEntry, library('parada'), library('sem-url', { remoteUrl: '' }), library('silenciosa')];

  await loadLibraryRemotes(entries, { load, registerSlot: (component, variant) => slots.push(`${component}::${variant}`), timeoutMs: 50 });

  expect(order).toEqual(['start promo', 'end promo', 'start quebrada', 'end quebrada', 'start parada', 'start silenciosa', 'end silenciosa']);
  expect(slots).toEqual(['promo-banner::default']);
  expect(log.mock.calls).toEqual([["[shell-desktop] library 'promo' carregada + slots registrados"]]);
  expect(warn.mock.calls.map(([line]) => line)).toEqual([
    '[shell-desktop] library remote "lib_quebrada" não inicializado:',
    '[shell-desktop] library remote "lib_parada" não inicializado:',
  ]);
  expect(String(warn.mock.calls[1]![1])).toContain('library "parada" nao respondeu em 0 s');
  await new Promise((resolve) => setTimeout(resolve, 300));
  expect(lateRegister).toBe(false);
});

test('a list that moves a registered remote to a new URL reloads the page; an unchanged one does not', () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  const reload = vi.fn();
  registerRemote('lib_caixa', toMfeProxyUrl('https://mfe.localhost/caixa/v1/remoteEntry.js'), () => ({ registerRemotes: () => {}, loadRemote: async () => null }));
  const v1 = library('caixa', { remoteUrl: 'https://mfe.localhost/caixa/v1/remoteEntry.js' });
  expect(reloadIfRemoteUrlsChanged([v1], reload)).toBe(false);
  expect(reload).not.toHaveBeenCalled();
  expect(reloadIfRemoteUrlsChanged([{ ...v1, remoteUrl: 'https://mfe.localhost/caixa/v2/remoteEntry.js' }], reload)).toBe(true);
  expect(reload).toHaveBeenCalledTimes(1);
});
