import type { MfeEntry } from '@mfe/mfe-loader';
import type { ShellFatalState } from '@mfe/shell-messages';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { json, routeFetch, text } from '@mfe/interface/test-support/routeFetch';
import { createPairedBoot, registryEntries, type PairedBootController, type PairedBootSnapshot, type PairedDocuments } from './pairedBoot';
import { remoteCommandAction } from './remoteCommands';

const CONFIG = 'https://api.padaria.example/__service/config-manager';
const REGISTRY = 'https://api.padaria.example/__service/mfe-registry-api';
const documents: PairedDocuments = { configManager: CONFIG, registryUrl: REGISTRY, tenantId: 't', themeId: 'tema', layoutId: 'caixa' };
const variant = { structure: 'sidebar-left', main: { visible: true, slots: [] } };
const DOCUMENTS = {
  [`GET ${CONFIG}/api/design-tokens/tema`]: json({ colors: { primary: '#b45309' } }),
  [`GET ${CONFIG}/api/layouts/tema/caixa`]: json({ mfeIds: ['caixa'], shells: { desktop: { id: 'd', landscape: variant, portrait: variant } } }),
};
const DOCUMENTS_DOWN = { [`GET ${CONFIG}/api/design-tokens/tema`]: text('fora do ar', 503), [`GET ${CONFIG}/api/layouts/tema/caixa`]: text('fora do ar', 500) };

const entry = (id: string) => ({ id, label: id, remoteUrl: `https://cdn.example/${id}/remoteEntry.js` });

/** A registry load the test answers when it wants, in any order. */
function heldRegistry() {
  const pending: Array<{ resolve: (list: unknown) => void; reject: (error: Error) => void }> = [];
  const load = vi.fn(() => new Promise<unknown>((resolve, reject) => pending.push({ resolve, reject })));
  return { load, pending };
}

function boot(loadRegistry: (url: string) => Promise<unknown>, docs: PairedDocuments = documents) {
  const fatal: { current: ShellFatalState | null } = { current: null };
  const stored = new Map<string, string>();
  const controller = createPairedBoot({
    documents: docs,
    serviceOrigin: 'https://api.padaria.example',
    errors: {
      setFatal: (state) => void (fatal.current = state),
      clearFatalIfKey: (key) => void (fatal.current?.key === key && (fatal.current = null)),
    },
    storage: () => ({ getItem: async (key) => stored.get(key) ?? null, setItem: async (key, value) => void stored.set(key, value) }),
    loadRegistry: loadRegistry as never,
    initializeLibraries: async () => undefined,
  });
  return { controller, fatal, stored };
}

/** Resolves with the first snapshot that holds `check`, as a subscriber sees it. */
function until(controller: PairedBootController, check: (snapshot: PairedBootSnapshot) => boolean): Promise<PairedBootSnapshot> {
  return new Promise((resolve) => {
    if (check(controller.getSnapshot())) return resolve(controller.getSnapshot());
    const unsubscribe = controller.subscribe(() => {
      if (!check(controller.getSnapshot())) return;
      unsubscribe();
      resolve(controller.getSnapshot());
    });
  });
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('the paired boot', () => {
  it('the registry loads beside the documents and is published after them; a reload supersedes the run before it', async () => {
    // The documents answer only when the test lets them.
    let answerDocuments = () => {};
    const documentsHeld = new Promise<void>((resolve) => (answerDocuments = resolve));
    routeFetch(Object.fromEntries(Object.entries(DOCUMENTS).map(([route, response]) => [route, async () => (await documentsHeld, response.clone())])));
    const registry = heldRegistry();
    const { controller } = boot(registry.load);
    controller.start();
    await vi.waitFor(() => expect(registry.pending).toHaveLength(1));
    registry.pending[0]!.resolve([entry('primeiro')]);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(controller.getSnapshot()).toMatchObject({ boot: { status: 'loading' }, registry: { status: 'pending' } });
    answerDocuments();
    const first = await until(controller, (s) => s.registry.status === 'loaded');
    expect(first.boot.status).toBe('ready');
    expect(registryEntries(first.registry).map((e: MfeEntry) => e.id)).toEqual(['primeiro']);
    routeFetch(DOCUMENTS);
    controller.reload();
    await vi.waitFor(() => expect(registry.pending).toHaveLength(2));
    controller.reload();
    await vi.waitFor(() => expect(registry.pending).toHaveLength(3));

    registry.pending[2]!.resolve([entry('novo')]);
    await until(controller, (s) => registryEntries(s.registry)[0]?.id === 'novo');
    registry.pending[1]!.resolve([entry('velho')]);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(registryEntries(controller.getSnapshot().registry).map((e: MfeEntry) => e.id)).toEqual(['novo']);

    // A stopped boot changes nothing either.
    controller.reload();
    await vi.waitFor(() => expect(registry.pending).toHaveLength(4));
    controller.stop();
    registry.pending[3]!.reject(new Error('tarde demais'));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(controller.getSnapshot().registry.status).toBe('loaded');
  });

  it('a failed reload keeps the ready frame; a failure before ready is the boot fatal, cleared by a reload that works', async () => {
    routeFetch(DOCUMENTS);
    const ready = boot(async () => [entry('caixa')]);
    ready.controller.start();
    const first = await until(ready.controller, (s) => s.registry.status === 'loaded');
    // Nothing to fall back on either.
    ready.stored.clear();
    routeFetch(DOCUMENTS_DOWN);
    const warn = vi.spyOn(console, 'warn');
    ready.controller.reload();
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith('[shell-desktop] recarga falhou; a tela atual continua'));
    expect(ready.controller.getSnapshot().boot).toBe(first.boot);
    expect(ready.fatal.current).toBeNull();

    routeFetch(DOCUMENTS_DOWN);
    const failing = boot(async () => [entry('caixa')]);
    failing.controller.start();
    await until(failing.controller, (s) => s.boot.status === 'error');
    expect(failing.fatal.current?.key).toBe('boot');
    expect(failing.controller.getSnapshot().registry.status).toBe('pending');
    routeFetch(DOCUMENTS);
    failing.controller.reload();
    expect(failing.controller.getSnapshot().boot.status).toBe('loading');
    await until(failing.controller, (s) => s.registry.status === 'loaded');
    expect(failing.fatal.current).toBeNull();
  });

  it('stops at the services fatal without a configuration service, and marks a missing registry service once ready', async () => {
    routeFetch(DOCUMENTS);
    const noConfig = boot(vi.fn(), { ...documents, configManager: undefined });
    noConfig.controller.start();
    expect(noConfig.fatal.current?.key).toBe('services');
    expect(noConfig.controller.getSnapshot().boot.status).toBe('loading');

    const load = vi.fn();
    const noRegistry = boot(load, { ...documents, registryUrl: undefined });
    noRegistry.controller.start();
    await until(noRegistry.controller, (s) => s.registry.status === 'unconfigured');
    expect(noRegistry.controller.getSnapshot().boot.status).toBe('ready');
    expect(load).not.toHaveBeenCalled();
  });
});

describe('remote commands', () => {
  it.each([
    ['wipe', 'wipe-and-unpair'],
    ['disable', 'wipe-and-unpair'],
    ['auth-expired', 'unpair'],
    ['force-reload', 'reload'],
    ['force-logout', 'logout'],
    ['reboot', 'none'],
    ['toString', 'none'],
  ])('%s → %s', (type, action) => {
    expect(remoteCommandAction(type)).toBe(action);
  });
});
