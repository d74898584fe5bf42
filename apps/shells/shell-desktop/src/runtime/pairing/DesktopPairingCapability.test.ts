import type { PairedIdentity, QRPayload } from '@mfe/pairing';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { createCredentialsStore, VAULT_KEYS } from './credentialsStore';
import { createDesktopPairingCapability } from './DesktopPairingCapability';
import { FakeVault } from '../../test-support/fakeVault';
import { json, routeFetch, text, type FetchCall } from '../../test-support/routeFetch';

const CLIENT = 'c';
const PAIR_URL = 'https://pair.example/__service/central/device/v1/pair';
const SERVICES = {
  'device-api': 'https://device.example/',
  'config-manager': 'https://config.example',
  'mfe-registry-api': 'https://registry.example',
  'auth-api': 'https://auth.example',
};
const LOGIN_URL = 'https://device.example/device/v1/auth/login';
const IDENTITY_URL = 'https://config.example/api/identity?tenantId=t%201&channel=pdv%2Floja';

const CODE_QR: QRPayload = { endpoint: PAIR_URL, payload: { pairCode: '123-456', model: 'Tavrion Desktop (Desktop)' } };
const TOKEN_QR: QRPayload = {
  endpoint: PAIR_URL,
  payload: { deviceId: 'dev-sent', token: 'one-time', tenantId: 't 1', tenantSlug: 's', channel: 'pdv/loja', services: SERVICES },
};
const CODE_ENVELOPE = { deviceId: 'dev-1', deviceSecret: 'secret-1', tenantId: 't 1', channel: 'pdv/loja', services: SERVICES };

const EXPECTED: PairedIdentity = {
  tenantId: 't 1',
  themeId: 'theme-a',
  layoutId: 'layout-b',
  credentials: { accessToken: 'device-jwt', expiresIn: 900, refreshPayload: { deviceId: 'dev-1', deviceSecret: 'secret-1' } },
  services: SERVICES,
};

function happyRoutes(pairAnswer: Response = json(CODE_ENVELOPE)) {
  return {
    [`POST ${PAIR_URL}`]: pairAnswer,
    [`POST ${LOGIN_URL}`]: json({ accessToken: 'device-jwt', expiresIn: 900 }),
    [`GET ${IDENTITY_URL}`]: json({ themeId: 'theme-a', layoutId: 'layout-b' }),
  };
}

function setup(hostName: () => Promise<string> = async () => 'caixa-01') {
  const vault = new FakeVault();
  const store = createCredentialsStore(vault.storage(CLIENT));
  const capability = createDesktopPairingCapability({ store, hostName });
  const stored = () => vault.savedText(CLIENT, VAULT_KEYS.identity);
  return { vault, store, capability, stored };
}

const summary = (calls: FetchCall[]) => calls.map((call) => `${call.method} ${call.url}`);

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('pair by code', () => {
  it('pairs, logs the device in, reads its identity and persists it before resolving', async () => {
    const calls = routeFetch(happyRoutes());
    const { capability, stored } = setup();
    const identity = await capability.pair(CODE_QR);

    expect(identity).toEqual(EXPECTED);
    expect(Object.keys(JSON.parse(stored()!))).toEqual(['tenantId', 'themeId', 'layoutId', 'credentials', 'services']);
    expect(JSON.parse(stored()!)).toEqual(EXPECTED);
    expect(summary(calls)).toEqual([`POST ${PAIR_URL}`, `POST ${LOGIN_URL}`, `GET ${IDENTITY_URL}`]);
    expect(calls[0]!.body).toEqual({ pairCode: '123-456', model: 'Tavrion Desktop (Desktop)', hostIdentifier: 'caixa-01' });
    expect(calls[0]!.headers['Content-Type']).toBe('application/json');
    expect(calls[1]!.body).toEqual({ deviceId: 'dev-1', deviceSecret: 'secret-1' });
    expect(calls[2]!.headers.Authorization).toBe('Bearer device-jwt');
  });

  it('sends an empty host identifier when the host name is unknown, and no model when there is none', async () => {
    const calls = routeFetch(happyRoutes());
    await setup(() => Promise.reject(new Error('no host'))).capability.pair({ endpoint: PAIR_URL, payload: { pairCode: '123-456' } });
    expect(calls[0]!.body).toEqual({ pairCode: '123-456', hostIdentifier: '' });
  });

  it('keeps the credentials without expiresIn when the login sent none', async () => {
    routeFetch({ ...happyRoutes(), [`POST ${LOGIN_URL}`]: json({ accessToken: 'device-jwt' }) });
    const identity = await setup().capability.pair(CODE_QR);
    expect(identity.credentials).toEqual({ accessToken: 'device-jwt', refreshPayload: { deviceId: 'dev-1', deviceSecret: 'secret-1' } });
  });
});

describe('pair by payload', () => {
  it('takes tenant, channel and services from the payload, not from the answer', async () => {
    const calls = routeFetch(
      happyRoutes(json({ deviceId: 'dev-1', deviceSecret: 'secret-1', tenantId: 'other', channel: 'x', services: { 'device-api': 'https://evil.example' } })),
    );
    const identity = await setup().capability.pair(TOKEN_QR);
    expect(identity).toEqual(EXPECTED);
    expect(calls[0]!.body).toEqual({ deviceId: 'dev-sent', pairingToken: 'one-time', hostIdentifier: 'caixa-01' });
    expect(summary(calls).slice(1)).toEqual([`POST ${LOGIN_URL}`, `GET ${IDENTITY_URL}`]);
  });

  it('is chosen only when there is no pairing code', async () => {
    const calls = routeFetch(happyRoutes());
    await setup().capability.pair({ endpoint: PAIR_URL, payload: { ...TOKEN_QR.payload, pairCode: '123-456' } });
    expect(calls[0]!.body).toEqual({ pairCode: '123-456', hostIdentifier: 'caixa-01' });
  });
});

describe('pair failures', () => {
  const longBody = `${'é'.repeat(199)}XYZ-beyond`;
  type Case = [name: string, qr: QRPayload, routes: Record<string, Response>, message: string | RegExp];
  const cases: Case[] = [
    ['a 410 to a code', CODE_QR, happyRoutes(text('gone', 410)), 'Código expirado — gere um novo (TTL de 5 minutos).'],
    ['a 429 to a code', CODE_QR, happyRoutes(text('slow down', 429)), 'Muitas tentativas — aguarde antes de tentar de novo.'],
    ['a 410 to a payload', TOKEN_QR, happyRoutes(text('gone', 410)), /^pair HTTP 410: gone$/],
    ['a 429 to a payload', TOKEN_QR, happyRoutes(text('slow', 429)), /^pair HTTP 429: slow$/],
    ['a 500 with a long body', CODE_QR, happyRoutes(text(longBody, 500)), new RegExp(`^pair HTTP 500: ${'é'.repeat(199)}X$`)],
    [
      'a code answer without a device secret',
      CODE_QR,
      happyRoutes(json({ ...CODE_ENVELOPE, deviceSecret: '' })),
      'pair envelope (código) incompleto: esperado {deviceId,deviceSecret,tenantId,channel,services}',
    ],
    ['a code answer without a channel', CODE_QR, happyRoutes(json({ ...CODE_ENVELOPE, channel: undefined })), 'pair envelope (código) incompleto'],
    ['a code answer with empty services', CODE_QR, happyRoutes(json({ ...CODE_ENVELOPE, services: {} })), 'pair envelope (código) incompleto'],
    ['a code answer that is not JSON', CODE_QR, happyRoutes(text('<html>', 200)), 'pair envelope (código) incompleto'],
    [
      'a payload answer without a device secret',
      TOKEN_QR,
      happyRoutes(json({ deviceId: 'dev-1' })),
      'pair envelope (QR) incompleto: esperado {deviceId,deviceSecret}',
    ],
    [
      'an answer without a device-api',
      CODE_QR,
      happyRoutes(json({ ...CODE_ENVELOPE, services: { 'config-manager': 'https://config.example' } })),
      'pair envelope missing services["device-api"]',
    ],
    [
      'an answer without a config-manager',
      CODE_QR,
      happyRoutes(json({ ...CODE_ENVELOPE, services: { 'device-api': 'https://device.example' } })),
      'pair envelope missing services["config-manager"]',
    ],
    ['a refused device login', CODE_QR, { ...happyRoutes(), [`POST ${LOGIN_URL}`]: text('bad secret', 401) }, /^pairing-auth HTTP 401: bad secret$/],
    ['a device login without a token', CODE_QR, { ...happyRoutes(), [`POST ${LOGIN_URL}`]: json({ expiresIn: 1 }) }, 'pairing-auth response missing accessToken'],
    ['a refused identity', CODE_QR, { ...happyRoutes(), [`GET ${IDENTITY_URL}`]: text('no layout', 404) }, /^identity HTTP 404: no layout$/],
    ['an identity without a layout', CODE_QR, { ...happyRoutes(), [`GET ${IDENTITY_URL}`]: json({ themeId: 't' }) }, 'identity response missing themeId/layoutId'],
    [
      'a payload of neither format',
      { endpoint: PAIR_URL, payload: { deviceId: 'd' } },
      happyRoutes(),
      'QRPayload inválido: nem {pairCode} nem {deviceId,token} presentes no payload.',
    ],
  ];
  it.each(cases)('rejects %s and stores nothing', async (_name, qr, routes, message) => {
    routeFetch(routes);
    const { capability, stored } = setup();
    await expect(capability.pair(qr)).rejects.toThrow(message);
    expect(stored()).toBeUndefined();
  });

  it('rejects with the platform error when the network fails', async () => {
    routeFetch({ [`POST ${PAIR_URL}`]: new TypeError('Load failed') });
    await expect(setup().capability.pair(CODE_QR)).rejects.toThrow('Load failed');
  });

  it('rejects when the identity cannot be persisted', async () => {
    routeFetch(happyRoutes());
    const { capability, vault } = setup();
    vault.fail('save');
    await expect(capability.pair(CODE_QR)).rejects.toThrow('vault save failed');
  });
});

describe('refresh', () => {
  async function paired() {
    routeFetch(happyRoutes());
    const context = setup();
    await context.capability.pair(CODE_QR);
    return context;
  }

  it('logs in again with the refresh payload and stores the merged credentials', async () => {
    const { capability, store } = await paired();
    const calls = routeFetch({ [`POST ${LOGIN_URL}`]: json({ accessToken: 'renewed', refreshToken: 'r2' }) });
    const creds = { accessToken: 'old', expiresIn: 60, refreshPayload: { deviceId: 'dev-1', deviceSecret: 'secret-1' } };

    const merged = await capability.refresh(creds);

    expect(merged).toEqual({ accessToken: 'renewed', refreshToken: 'r2', expiresIn: 60, refreshPayload: creds.refreshPayload });
    expect(calls[0]!.body).toEqual(creds.refreshPayload);
    expect((await store.load())?.identity.credentials).toEqual(merged);
  });

  it('posts an empty object without a refresh payload', async () => {
    const { capability } = await paired();
    const calls = routeFetch({ [`POST ${LOGIN_URL}`]: json({ accessToken: 'renewed' }) });
    expect(await capability.refresh({ accessToken: 'old' })).toEqual({ accessToken: 'renewed' });
    expect(calls[0]!.body).toEqual({});
  });

  it('fails without a stored device-api, on a refusal and without a token', async () => {
    routeFetch({});
    await expect(setup().capability.refresh({ accessToken: 'x' })).rejects.toThrow(
      'refresh endpoint not resolvable (services["device-api"] ausente)',
    );
    const { capability, store } = await paired();
    routeFetch({ [`POST ${LOGIN_URL}`]: text('nope', 403) });
    await expect(capability.refresh({ accessToken: 'x' })).rejects.toThrow(/^refresh HTTP 403: nope$/);
    routeFetch({ [`POST ${LOGIN_URL}`]: json({}) });
    await expect(capability.refresh({ accessToken: 'x' })).rejects.toThrow('refresh response missing accessToken');
    expect((await store.load())?.identity.credentials.accessToken).toBe('device-jwt');
  });
});

describe('commands', () => {
  it('reach every handler once, in subscription order, past one that throws', () => {
    const { capability } = setup();
    const seen: string[] = [];
    const first = (cmd: { type: string }) => seen.push(`first ${cmd.type}`);
    capability.subscribeCommands(first);
    capability.subscribeCommands(first);
    capability.subscribeCommands(() => {
      throw new Error('broken handler');
    });
    const unsubscribe = capability.subscribeCommands((cmd) => seen.push(`last ${cmd.type}`));
    vi.spyOn(console, 'error').mockImplementation(() => undefined);

    capability.dispatchCommand({ type: 'force-reload' });
    unsubscribe();
    capability.dispatchCommand({ type: 'wipe' });

    expect(seen).toEqual(['first force-reload', 'last force-reload', 'first wipe']);
  });

  it('clear drops the handlers and the stored pairing', async () => {
    routeFetch(happyRoutes());
    const { capability, store } = setup();
    await capability.pair(CODE_QR);
    const handler = vi.fn();
    capability.subscribeCommands(handler);
    await capability.clear();
    capability.dispatchCommand({ type: 'wipe' });
    expect(handler).not.toHaveBeenCalled();
    expect(await store.load()).toBeNull();
  });

  it('scanQR is not offered on the desktop', async () => {
    await expect(setup().capability.scanQR()).rejects.toThrow(
      'scanQR() não suportado no shell-desktop — use pareamento por código ou colar payload.',
    );
  });
});

describe('overlapping pairings', () => {
  const OTHER_QR: QRPayload = { ...TOKEN_QR, payload: { ...TOKEN_QR.payload, tenantId: 'outro' } };
  const OTHER_IDENTITY_URL = 'https://config.example/api/identity?tenantId=outro&channel=pdv%2Floja';

  /** Routes as usual, but the code-format pairing answers only when released. */
  function heldCodePairing() {
    const calls = routeFetch({ ...happyRoutes(), [`GET ${OTHER_IDENTITY_URL}`]: json({ themeId: 'theme-o', layoutId: 'layout-o' }) });
    const routed = globalThis.fetch;
    let release!: () => void;
    const released = new Promise<void>((resolve) => (release = resolve));
    const held = { count: 0 };
    vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
      if (url === PAIR_URL && typeof init.body === 'string' && init.body.includes('pairCode')) {
        held.count += 1;
        await released;
      }
      return routed(url, init);
    });
    return { calls, release, held };
  }

  it('run one after another; the superseded one stores nothing and the newer one is kept', async () => {
    const { calls, release, held } = heldCodePairing();
    const { capability, stored } = setup();
    const older = capability.pair(CODE_QR);
    const newer = capability.pair(OTHER_QR);
    await vi.waitFor(() => expect(held.count).toBe(1));
    // The newer pairing waits for the older one instead of racing it.
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(calls).toEqual([]);
    release();

    await expect(older).rejects.toThrow('Pareamento substituído por um pedido mais recente.');
    const identity = await newer;
    expect(identity.tenantId).toBe('outro');
    expect(JSON.parse(stored()!)).toEqual(identity);
    expect(summary(calls)).toEqual([
      `POST ${PAIR_URL}`, `POST ${LOGIN_URL}`, `GET ${IDENTITY_URL}`,
      `POST ${PAIR_URL}`, `POST ${LOGIN_URL}`, `GET ${OTHER_IDENTITY_URL}`,
    ]);
  });

  it('a clear while a pairing runs leaves it inert', async () => {
    const { release, held } = heldCodePairing();
    const { capability, stored } = setup();
    const pairing = capability.pair(CODE_QR);
    await vi.waitFor(() => expect(held.count).toBe(1));
    await capability.clear();
    release();
    await expect(pairing).rejects.toThrow('Pareamento substituído');
    expect(stored()).toBeUndefined();
  });
});
