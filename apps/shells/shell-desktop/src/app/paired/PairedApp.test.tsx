import type { PairedIdentity, PairingCommand } from '@mfe/pairing';
import { ShellErrorProvider, useShellErrors } from '@mfe/shell-messages';
import { act, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { json, routeFetch, text } from '@mfe/interface/test-support/routeFetch';
import { jwt } from '../../runtime/auth/testTokens';

const store = vi.hoisted(() => ({ operatorToken: null as string | null, deviceToken: 'device-token', identity: null as unknown }));
vi.mock('../../runtime/pairing/credentialsStore', () => ({
  credentialsStore: {
    load: async () => (store.identity ? { identity: store.identity } : null),
    getAccessToken: async () => store.deviceToken,
    getOperatorToken: async () => store.operatorToken,
    saveOperatorToken: async (token: string) => void (store.operatorToken = token),
    clearOperatorToken: async () => void (store.operatorToken = null),
    clear: async () => undefined,
  },
}));
const stored = vi.hoisted(() => new Map<string, string>());
vi.mock('../../runtime/storage/persistentShellStorage', () => ({
  getPersistentShellStorage: () => ({
    getItem: async (key: string) => stored.get(key) ?? null,
    setItem: async (key: string, value: string) => void stored.set(key, value),
  }),
}));

const { PairedApp } = await import('./PairedApp');
const session = await import('../../runtime/auth/sessionService');
const { SESSION_TOPICS } = await import('../../runtime/auth/sessionTopics');

const ORIGIN = 'https://api.padaria.example';
const CONFIG = `${ORIGIN}/__service/config-manager`;
const REGISTRY = `${ORIGIN}/__service/mfe-registry-api`;
const DEVICE = `${ORIGIN}/__service/central`;

const identity: PairedIdentity = {
  tenantId: 'demo-tenant',
  themeId: 'demo-theme',
  layoutId: 'demo-layout',
  credentials: { accessToken: 'device-token', expiresIn: 60, refreshPayload: { deviceId: 'd', deviceSecret: 'segredo' } },
  services: { 'config-manager': CONFIG, 'mfe-registry-api': REGISTRY, 'device-api': DEVICE },
};

const variant = { structure: 'sidebar-left', main: { visible: true, slots: [] } };
const layout = {
  mfeIds: ['caixa'],
  shells: { desktop: { id: 'd', landscape: variant, portrait: variant } },
  screens: { desktop: [{ id: 'caixa', path: '/caixa', title: 'Caixa' }] },
};
const tokens = { colors: { primary: '#b45309' }, iconPack: 'lucide' };
const registry = { mfes: [{ id: 'caixa', label: 'Caixa', remoteUrl: '/mfe/caixa/remoteEntry.js' }, { id: 'sem-url' }] };

function capability() {
  const handlers = new Set<(command: PairingCommand) => void>();
  return {
    scanQR: vi.fn(),
    pair: vi.fn(),
    refresh: vi.fn(),
    renewDeviceToken: vi.fn(async () => {
      store.deviceToken = 'renewed';
      return { outcome: 'renewed' as const, accessToken: 'renewed' };
    }),
    // The host sends the beat with the stored device token.
    sendHeartbeat: (processed: string | null) =>
      fetch(`${DEVICE}/device/v1/devices/me/heartbeat`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${store.deviceToken}` },
        body: JSON.stringify(processed === null ? {} : { processedCommand: processed }),
      }),
    subscribeCommands: (handler: (command: PairingCommand) => void) => {
      handlers.add(handler);
      return () => void handlers.delete(handler);
    },
    clear: vi.fn(async () => handlers.clear()),
    dispatchCommand: (command: PairingCommand) => [...handlers].forEach((handler) => handler(command)),
  };
}

function FatalProbe() {
  const { fatal } = useShellErrors();
  return <output data-testid="fatal">{fatal ? `${fatal.key}:${fatal.title}` : ''}</output>;
}

function mount(options: { prefetch?: () => Promise<void> } = {}) {
  const pairing = capability();
  const onUnpaired = vi.fn();
  const wipe = vi.fn(async () => undefined);
  const view = render(
    <ShellErrorProvider>
      <FatalProbe />
      <MemoryRouter initialEntries={['/caixa']}>
        <PairedApp
          identity={identity}
          capability={pairing as never}
          onUnpaired={onUnpaired}
          prefetch={options.prefetch ?? (async () => undefined)}
          wipeLocalData={wipe}
        />
      </MemoryRouter>
    </ShellErrorProvider>,
  );
  return { pairing, onUnpaired, view, wipe };
}

const frame = () => document.querySelector('[data-layout-component="desktop-chrome-container"]');
const findFrame = () =>
  waitFor(() => {
    const found = frame();
    if (!found) throw new Error('no frame yet');
    return found;
  });

const routes = () => ({
  [`GET ${CONFIG}/api/design-tokens/demo-theme`]: json(tokens),
  [`GET ${CONFIG}/api/layouts/demo-theme/demo-layout`]: json(layout),
  [`GET ${REGISTRY}/mfe-registry.json`]: json(registry),
  [`POST ${DEVICE}/device/v1/devices/me/heartbeat`]: json({}),
});

beforeEach(async () => {
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  stored.clear();
  store.operatorToken = null;
  store.deviceToken = 'device-token';
  store.identity = identity;
  session.clearTokenInMemory();
  await session.syncSessionToken();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('PairedApp', () => {
  test('boots, beats at once, lists the registry with relative URLs resolved, and reloads on force-reload', async () => {
    const calls = routeFetch(routes());
    const { pairing } = mount();
    await findFrame();
    await waitFor(() => expect(document.title).toBe('Caixa'));
    expect(console.log).toHaveBeenCalledWith('[shell-desktop] BOOT OK (paired) tema=demo-theme layout=demo-layout mfeIds=caixa screens=1');
    const beats = calls.filter((call) => call.url.endsWith('/heartbeat'));
    expect(beats[0]).toMatchObject({ headers: { Authorization: 'Bearer device-token' }, body: {} });

    // The reload happens behind the mounted frame (a sale in progress stays), and asks for the registry once.
    const mounted = frame();
    const registryGets = () => calls.filter((call) => call.url.endsWith('/mfe-registry.json')).length;
    const layoutGets = () => calls.filter((call) => call.url.endsWith('/demo-layout')).length;
    const before = { registry: registryGets(), layout: layoutGets() };
    act(() => pairing.dispatchCommand({ type: 'force-reload' }));
    await waitFor(() => expect(layoutGets()).toBe(before.layout + 1));
    await waitFor(() => expect(registryGets()).toBe(before.registry + 1));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(registryGets()).toBe(before.registry + 1);
    expect(frame()).toBe(mounted);
    expect(mounted?.isConnected).toBe(true);
  });

  test('a force-reload that fails keeps the mounted frame and raises no fatal state', async () => {
    routeFetch(routes());
    const { pairing } = mount();
    const mounted = await findFrame();
    stored.clear();
    routeFetch({ ...routes(), [`GET ${CONFIG}/api/layouts/demo-theme/demo-layout`]: text('fora do ar', 500) });
    act(() => pairing.dispatchCommand({ type: 'force-reload' }));
    await waitFor(() => expect(console.warn).toHaveBeenCalledWith('[shell-desktop] recarga falhou; a tela atual continua'));
    expect(frame()).toBe(mounted);
    expect(screen.getByTestId('fatal').textContent).toBe('');
  });

  test('a failed boot raises the "boot" fatal state, which a successful force-reload clears', async () => {
    const answers = { ...routes(), [`GET ${CONFIG}/api/layouts/demo-theme/demo-layout`]: text('fora do ar', 500) };
    routeFetch(answers);
    const { pairing } = mount();
    await waitFor(() => expect(screen.getByTestId('fatal').textContent).toBe('boot:Falha ao iniciar o shell'));
    expect((await screen.findByTestId('paired-boot-error')).textContent).toContain('Falha: API de layouts retornou HTTP 500');
    routeFetch(routes());
    act(() => pairing.dispatchCommand({ type: 'force-reload' }));
    await findFrame();
    expect(screen.getByTestId('fatal').textContent).toBe('');
  });

  test('tokens and layout load side by side; when both fail, the tokens failure is the one shown', async () => {
    routeFetch({
      ...routes(),
      [`GET ${CONFIG}/api/design-tokens/demo-theme`]: text('fora do ar', 503),
      [`GET ${CONFIG}/api/layouts/demo-theme/demo-layout`]: text('fora do ar', 500),
    });
    mount();
    expect((await screen.findByTestId('paired-boot-error')).textContent).toContain('Design tokens HTTP 503 (demo-theme)');
  });

  test.each([
    [{ mfes: [] }, 'paired-registry-empty'],
    [{ mfes: [{ id: 'x' }] }, 'paired-registry-empty'],
  ])('a registry without usable entries says so instead of loading forever', async (document, testId) => {
    routeFetch({ ...routes(), [`GET ${REGISTRY}/mfe-registry.json`]: json(document) });
    mount();
    expect((await screen.findByTestId(testId)).textContent).toContain('Nenhum módulo liberado');
  });

  test.each([
    ['wipe', true],
    ['disable', true],
    ['auth-expired', false],
  ])('"%s" unpairs the terminal (emptying local data first: %s)', async (type, wipes) => {
    routeFetch(routes());
    const { pairing, onUnpaired, wipe } = mount();
    await findFrame();
    act(() => pairing.dispatchCommand({ type }));
    await waitFor(() => expect(onUnpaired).toHaveBeenCalledWith(type));
    expect(pairing.clear).toHaveBeenCalled();
    expect(session.getDeviceToken()).toBeNull();
    expect(wipe).toHaveBeenCalledTimes(wipes ? 1 : 0);
  });

  test('a refused heartbeat logs the device in again and retries with the new token, without unpairing', async () => {
    let refused = true;
    const calls = routeFetch({
      ...routes(),
      [`POST ${DEVICE}/device/v1/devices/me/heartbeat`]: () => (refused ? ((refused = false), text('', 401)) : json({})),
    });
    const { pairing, onUnpaired } = mount();
    await findFrame();
    await waitFor(() => expect(calls.filter((call) => call.url.endsWith('/heartbeat'))).toHaveLength(2));
    expect(calls.filter((call) => call.url.endsWith('/heartbeat')).map((call) => call.headers.Authorization)).toEqual([
      'Bearer device-token',
      'Bearer renewed',
    ]);
    expect(pairing.renewDeviceToken).toHaveBeenCalledTimes(1);
    expect(onUnpaired).not.toHaveBeenCalled();
    expect(pairing.clear).not.toHaveBeenCalled();
  });
});

describe('PairedApp operator session', () => {
  test('a refresh while logged out is ignored; a login shows the sync screen; a later refresh keeps the screen mounted', async () => {
    routeFetch(routes());
    let finishPrefetch: () => void = () => {};
    const prefetch = vi.fn(() => new Promise<void>((resolve) => (finishPrefetch = resolve)));
    const { pairing } = mount({ prefetch });
    await findFrame();
    const bus = await busOf();
    const operator = jwt({ sub: 'op-7', permissions: ['pdv.venda'] });

    act(() => bus.publish({ topic: SESSION_TOPICS.refreshed, payload: { session: { accessToken: operator } } }));
    expect(session.hasOperatorSession()).toBe(false);

    act(() => bus.publish({ topic: SESSION_TOPICS.set, payload: { session: { accessToken: operator } } }));
    await screen.findByTestId('paired-syncing');
    act(() => finishPrefetch());
    const afterLogin = await findFrame();

    act(() => bus.publish({ topic: SESSION_TOPICS.refreshed, payload: { session: { accessToken: jwt({ sub: 'op-7', n: 2 }) } } }));
    await screen.findByTestId('paired-sync-bar');
    expect(frame()).toBe(afterLogin);
    act(() => finishPrefetch());
    await waitFor(() => expect(screen.queryByTestId('paired-sync-bar')).toBeNull());

    act(() => pairing.dispatchCommand({ type: 'force-logout' }));
    expect(session.hasOperatorSession()).toBe(false);
    act(() => bus.publish({ topic: SESSION_TOPICS.refreshed, payload: { session: { accessToken: operator } } }));
    expect(session.hasOperatorSession()).toBe(false);
  });
});

/** The memory bus PairedApp created, caught on its way into the EventBusProvider. */
async function busOf() {
  return capturedBus.current!;
}
const capturedBus = vi.hoisted(() => ({ current: null as null | { publish(event: { topic: string; payload?: unknown }): void } }));
vi.mock('../../runtime/events/createMemoryEventBus', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../runtime/events/createMemoryEventBus')>();
  return {
    createMemoryEventBus: () => {
      const bus = original.createMemoryEventBus();
      capturedBus.current = bus;
      return bus;
    },
  };
});
