import { readFileSync } from 'node:fs';

import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { createCredentialsStore } from '@mfe/shell-desktop/runtime/pairing/credentialsStore';
import { createDesktopPairingCapability } from '@mfe/shell-desktop/runtime/pairing/DesktopPairingCapability';
import { FakeVault } from '@mfe/shell-desktop/test-support/fakeVault';
import { buildCodePairPayload, decodeQRString } from '@mfe/shell-desktop/runtime/pairing/qrScanner';
import { caFetch } from '../support/caFetch';
import { DemoBackend } from '../../demo/backend/server.mjs';
import { testCa } from '../support/testCa';

// The shell's pairing capability against the demo back end: both sides of the
// pairing protocol agree, without starting the app.
const MODEL = 'Tavrion Desktop (Desktop)';
let backend: DemoBackend;

beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
  vi.stubGlobal('fetch', caFetch(readFileSync(testCa().caFile)));
});

afterAll(async () => {
  vi.unstubAllGlobals();
  await backend.stop();
});

afterEach(() => {
  backend.refusePairing(null);
});

function capability() {
  const store = createCredentialsStore(new FakeVault().storage());
  return { store, pairing: createDesktopPairingCapability({ store, hostName: async () => 'caixa-01' }) };
}

describe('demo back end', () => {
  it('pairs a typed code, then accepts the device token for identity and heartbeat', async () => {
    const { store, pairing } = capability();
    const code = backend.issuePairCode().replace('-', ' ');
    const identity = await pairing.pair(buildCodePairPayload(code, MODEL, backend.pairingServiceOrigin));

    expect(identity).toMatchObject({
      tenantId: backend.tenant.tenantId,
      themeId: backend.tenant.themeId,
      layoutId: backend.tenant.layoutId,
      services: backend.services,
    });
    expect((await store.load())?.identity).toEqual(identity);
    const device = backend.devices.get(String(identity.credentials.refreshPayload?.deviceId));
    expect(device).toMatchObject({ model: MODEL, hostIdentifier: 'caixa-01' });

    backend.queueCommand('force-reload');
    const beat = await fetch(`${backend.services['device-api']}/device/v1/devices/me/heartbeat`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${identity.credentials.accessToken}` },
      body: '{}',
    });
    expect(await beat.json()).toEqual({ pendingCommand: 'force-reload' });
  });

  it.each([
    ['with its pairing code', true],
    ['in the payload format', false],
  ])('pairs a deep link %s', async (_case, withPairCode) => {
    const link = backend.issueDeepLink({ withPairCode });
    const { pairing } = capability();
    const identity = await pairing.pair(decodeQRString(link));
    expect(identity.tenantId).toBe(backend.tenant.tenantId);
    const pairRequest = backend.requests.filter((request) => request.path.endsWith('/device/v1/pair')).at(-1);
    expect(Object.keys(pairRequest?.body as object)).toContain(withPairCode ? 'pairCode' : 'pairingToken');
  });

  it.each([
    ['a code it was told to call expired', 410, true, 'Código expirado — gere um novo (TTL de 5 minutos).'],
    ['a code while rate-limited', 429, true, 'Muitas tentativas — aguarde antes de tentar de novo.'],
    ['a payload it was told to call expired', 410, false, /^pair HTTP 410: /],
  ] as const)('refuses %s', async (_case, status, byCode, message) => {
    backend.refusePairing(status);
    const qr = byCode
      ? buildCodePairPayload(backend.issuePairCode(), MODEL, backend.pairingServiceOrigin)
      : decodeQRString(backend.issueDeepLink({ withPairCode: false }));
    await expect(capability().pairing.pair(qr)).rejects.toThrow(message);
  });

  it('refuses a code past its lifetime and a code used twice', async () => {
    const expired = backend.issuePairCode({ ttlMs: -1 });
    await expect(capability().pairing.pair(buildCodePairPayload(expired, MODEL, backend.pairingServiceOrigin))).rejects.toThrow(
      'Código expirado',
    );
    const code = backend.issuePairCode();
    await capability().pairing.pair(buildCodePairPayload(code, MODEL, backend.pairingServiceOrigin));
    await expect(capability().pairing.pair(buildCodePairPayload(code, MODEL, backend.pairingServiceOrigin))).rejects.toThrow(
      'Código expirado',
    );
  });

  it('refuses the heartbeat of a forgotten device', async () => {
    const { pairing } = capability();
    const identity = await pairing.pair(buildCodePairPayload(backend.issuePairCode(), MODEL, backend.pairingServiceOrigin));
    backend.forgetDevices();
    const beat = await fetch(`${backend.services['device-api']}/device/v1/devices/me/heartbeat`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${identity.credentials.accessToken}` },
      body: '{}',
    });
    expect(beat.status).toBe(401);
  });
});
