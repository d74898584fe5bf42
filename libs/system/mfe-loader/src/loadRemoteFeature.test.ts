import { createInstance, type ModuleFederation } from '@module-federation/enhanced/runtime';
import { describe, expect, it } from 'vitest';

import { entryIntegrityFor } from './entryIntegrity';
import { loadRemoteFeature } from './loadRemoteFeature';
import type { MfeEntry } from './mfeEntry';
import { operatorFailureText } from './remoteFailureText';
import { findRemoteUrlChanges } from './remoteUrlChanges';
import { registerRemote } from './registerRemote';

const feature = (id: string) => ({ manifest: { id, name: id, domain: 'test', version: '1' }, FeatureRoot: () => null });

type Exposes = Record<string, () => unknown>;
interface FakeHost {
  runtime: () => ModuleFederation;
  requested: string[];
}

/**
 * The real federation runtime with containers served from memory: each
 * entry URL maps to the modules its container exposes, or to a load failure.
 */
function fakeHost(containers: Record<string, Exposes | Error>): FakeHost {
  const requested: string[] = [];
  const host = createInstance({
    name: `shell-test-${Math.random().toString(36).slice(2)}`,
    remotes: [],
    shareStrategy: 'version-first',
    shared: { react: { version: '19.2.5', lib: () => ({ marker: 'shell-react' }), shareConfig: { singleton: true, requiredVersion: false } } },
    plugins: [
      {
        name: 'memory-containers',
        loadEntry({ remoteInfo }) {
          const container = containers[remoteInfo.entry];
          if (!container || container instanceof Error) throw container ?? new Error(`no container at ${remoteInfo.entry}`);
          return {
            init: async () => undefined,
            // The runtime awaits whatever `get` returns; its declared type is narrower.
            get: (async (module: string) => {
              requested.push(`${remoteInfo.name}/${module}`);
              const factory = container[module];
              if (!factory) throw new Error(`Module "${module}" does not exist in container.`);
              return () => factory();
            }) as never,
          };
        },
      },
    ],
  });
  return { runtime: () => host, requested };
}

let counter = 0;
const uniqueName = (base: string) => `${base}_${(counter += 1)}`;
const entry = (overrides: Partial<MfeEntry>): MfeEntry => ({ id: 'x', label: 'X', remoteUrl: 'https://cdn.localhost/x/remoteEntry.js', ...overrides });

describe('loadRemoteFeature', () => {
  it('tries the declared module, then the legacy one, and reports the first cause', async () => {
    const url = 'https://cdn.localhost/auth/remoteEntry.js';
    const host = fakeHost({ [url]: {} });
    const remoteName = uniqueName('auth');
    const failure = loadRemoteFeature(entry({ remoteName, remoteUrl: url, modulePath: './AuthLogin' }), host.runtime);
    await expect(failure).rejects.toThrow(`Remote ${remoteName} (./AuthLogin) nao exporta FeatureModule valido.`);
    await expect(failure).rejects.toThrow(/Causa: .*Module "\.\/AuthLogin" does not exist/s);
    expect(host.requested).toEqual([`${remoteName}/./AuthLogin`, `${remoteName}/./module`]);
  });

  it.each([
    ['the default export object', { default: feature('a') }],
    ['the first qualifying export', { helper: { manifest: null }, Feature: feature('a') }],
  ])('picks %s, trying "./module" once', async (_name, exports) => {
    const url = 'https://cdn.localhost/a/remoteEntry.js';
    const host = fakeHost({ [url]: { './module': () => exports } });
    const remoteName = uniqueName('a');
    const loaded = await loadRemoteFeature(entry({ remoteName, remoteUrl: url, modulePath: './module' }), host.runtime);
    expect(loaded.module.manifest.id).toBe('a');
    expect(host.requested).toEqual([`${remoteName}/./module`]);
  });

  it('refuses a module with separate named manifest and FeatureRoot exports', async () => {
    const url = 'https://cdn.localhost/named/remoteEntry.js';
    const { manifest, FeatureRoot } = feature('named');
    const host = fakeHost({ [url]: { './module': () => ({ manifest, FeatureRoot }) } });
    await expect(loadRemoteFeature(entry({ remoteName: uniqueName('named'), remoteUrl: url, modulePath: './module' }), host.runtime)).rejects.toThrow(
      'Causa: Error: Modulo module carregado mas sem FeatureModule (manifest + FeatureRoot)',
    );
  });

  it.each([
    [entry({ id: 'clientes', kind: 'functional', remoteName: 'f', modulePath: './module' }), 'MFE "clientes" e do kind "functional" e nao pode ser carregado via Module Federation.'],
    [entry({ remoteName: 'n' }), 'MfeEntry invalido: remoteName, remoteUrl e modulePath sao obrigatorios'],
    [entry({ modulePath: './module' }), 'MfeEntry invalido: remoteName, remoteUrl e modulePath sao obrigatorios'],
  ])('rejects entry %#', async (bad, message) => {
    await expect(loadRemoteFeature(bad, fakeHost({}).runtime)).rejects.toThrow(message);
  });

  it('loads one remote while another registered remote is unreachable (version-first sharing)', async () => {
    const good = 'https://cdn.localhost/good/remoteEntry.js';
    const broken = 'https://cdn.localhost/broken/remoteEntry.js';
    const host = fakeHost({ [good]: { './module': () => ({ default: feature('good') }) }, [broken]: new Error('HTTP 404') });
    const brokenEntry = entry({ remoteName: uniqueName('broken'), remoteUrl: broken, modulePath: './module' });
    await expect(loadRemoteFeature(brokenEntry, host.runtime)).rejects.toThrow('HTTP 404');
    // What a consumer of a shared module sets off under version-first: every registered remote is initialised.
    await Promise.all(host.runtime().initializeSharing('default', { strategy: 'version-first', initScope: [] }));
    const loaded = await loadRemoteFeature(entry({ remoteName: uniqueName('good'), remoteUrl: good, modulePath: './module' }), host.runtime);
    expect(loaded.module.manifest.id).toBe('good');
    expect(await host.runtime().loadShare('react')).toBeTypeOf('function');
  });

  it('refuses a module that needs a newer host before it mounts, without trying the legacy module', async () => {
    const url = 'https://cdn.localhost/needs/remoteEntry.js';
    const needy = { manifest: { id: 'impressao', name: 'Impressão', domain: 'pdv', version: '3.0.0', host: { minVersion: '2.0.0' } }, FeatureRoot: () => null };
    const host = fakeHost({ [url]: { './module': () => ({ default: needy }) } });
    const remoteName = uniqueName('needs');
    const hostApi = async () => ({ version: '1.4.0', commandGroups: ['app'] });
    await expect(loadRemoteFeature(entry({ remoteName, remoteUrl: url, modulePath: './module' }), host.runtime, hostApi)).rejects.toThrow(
      'O módulo "Impressão" (impressao 3.0.0) precisa do Brenko PDV 2.0.0 ou mais novo; este terminal tem a versão 1.4.0',
    );
    expect(host.requested).toEqual([`${remoteName}/./module`]);
    const newer = async () => ({ version: '2.0.1', commandGroups: ['app'] });
    const loaded = await loadRemoteFeature(entry({ remoteName: uniqueName('needs'), remoteUrl: url, modulePath: './module' }), host.runtime, newer);
    expect(loaded.module.manifest.id).toBe('impressao');
  });

  it('retries an entry whose first load failed', async () => {
    const url = 'https://cdn.localhost/flaky/remoteEntry.js';
    const containers: Record<string, Exposes | Error> = { [url]: new Error('offline') };
    const host = fakeHost(containers);
    const flaky = entry({ remoteName: uniqueName('flaky'), remoteUrl: url, modulePath: './module' });
    await expect(loadRemoteFeature(flaky, host.runtime)).rejects.toThrow('offline');
    containers[url] = { './module': () => ({ default: feature('flaky') }) };
    expect((await loadRemoteFeature(flaky, host.runtime)).module.manifest.id).toBe('flaky');
  });

  it('pins the registry integrity value to the entry URL', async () => {
    const url = 'https://cdn.localhost/pinned/remoteEntry.js';
    const host = fakeHost({ [url]: { './module': () => ({ default: feature('p') }) } });
    await loadRemoteFeature(entry({ remoteName: uniqueName('p'), remoteUrl: url, modulePath: './module', integrity: 'sha384-abc' }), host.runtime);
    expect(entryIntegrityFor(url)).toBe('sha384-abc');
  });
});

describe('registerRemote', () => {
  it('is idempotent for one URL and refuses a second URL under the same name', () => {
    const host = fakeHost({});
    const name = uniqueName('dup');
    registerRemote(name, 'https://a.localhost/remoteEntry.js', host.runtime);
    registerRemote(name, 'https://a.localhost/remoteEntry.js', host.runtime);
    expect(() => registerRemote(name, 'https://b.localhost/remoteEntry.js', host.runtime)).toThrow(
      `registerRemote: conflito de configuracao para o remote "${name}". Ja registrado com entry "https://a.localhost/remoteEntry.js", recebida URL divergente "https://b.localhost/remoteEntry.js".`,
    );
    expect(() => registerRemote('', 'https://a.localhost/remoteEntry.js', host.runtime)).toThrow('registerRemote precisa de remoteName e remoteUrl');
  });
});

describe('findRemoteUrlChanges', () => {
  it('reports a registered name whose URL left the list, not a duplicate beside the registered URL', () => {
    const host = fakeHost({});
    const moved = uniqueName('moved');
    const duplicated = uniqueName('duplicated');
    registerRemote(moved, 'mfeproxy://proxy/v1', host.runtime);
    registerRemote(duplicated, 'mfeproxy://proxy/v1', host.runtime);
    const list = [
      entry({ remoteName: moved, remoteUrl: 'v2' }),
      entry({ remoteName: duplicated, remoteUrl: 'v1' }),
      entry({ remoteName: duplicated, remoteUrl: 'v3' }),
      entry({ remoteName: uniqueName('fresh'), remoteUrl: 'v1' }),
    ];
    expect(findRemoteUrlChanges(list, (url) => `mfeproxy://proxy/${url}`)).toEqual([
      { remoteName: moved, registeredUrl: 'mfeproxy://proxy/v1', newUrl: 'mfeproxy://proxy/v2' },
    ]);
  });
});

describe('operatorFailureText', () => {
  it.each([
    [new Error('Remote r (./m) nao exporta FeatureModule valido. Todo MFE deve usar defineFeatureModule. Causa: Error: x\n  at y'), 'Remote r (./m) nao exporta FeatureModule valido. Todo MFE deve usar defineFeatureModule.'],
    [new Error('registerRemote: conflito'), 'registerRemote: conflito'],
    ['texto', 'texto'],
  ])('shows the text before the cause (%#)', (error, shown) => {
    expect(operatorFailureText(error)).toBe(shown);
  });
});
