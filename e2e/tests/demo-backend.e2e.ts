import { readFileSync } from 'node:fs';

import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { buildCodePairPayload, decodeQRString } from '@mfe/shell-desktop/runtime/pairing/qrScanner';
import { caFetch } from '../support/caFetch';
import { DemoBackend, MAX_BODY_BYTES } from '../../demo/backend/server.mjs';
import { testCa } from '../support/testCa';

// The demo back end speaks the pairing protocol the host speaks (the host's
// own requests are checked against it in the real window by pairing.e2e): the
// payloads the page builds, posted the way the host posts them.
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

const post = (url: string, body: unknown, token?: string) =>
  fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify(body),
  });

/** The pairing request as the host sends it for a code or a deep-link payload. */
function pairRequest(qr: { endpoint: string; payload: Record<string, unknown> }) {
  const { pairCode, deviceId, token, model } = qr.payload;
  const common = { ...(typeof model === 'string' ? { model } : {}), hostIdentifier: 'caixa-01' };
  return post(qr.endpoint, typeof pairCode === 'string' ? { pairCode, ...common } : { deviceId, pairingToken: token, ...common });
}

async function pairAndLogIn(qr: { endpoint: string; payload: Record<string, unknown> }) {
  const paired = await pairRequest(qr);
  expect(paired.status).toBe(200);
  const grant = (await paired.json()) as { deviceId: string; deviceSecret: string };
  const login = await post(`${backend.services['device-api']}/device/v1/auth/login`, { deviceId: grant.deviceId, deviceSecret: grant.deviceSecret });
  expect(login.status).toBe(200);
  const { accessToken } = (await login.json()) as { accessToken: string };
  return { grant, accessToken };
}

describe('demo back end', () => {
  it('answers a body above its bound with 413 and keeps serving', async () => {
    const big = await post(`${backend.pairingServiceOrigin}/device/v1/pair`, { padding: 'x'.repeat(MAX_BODY_BYTES) });
    expect(big.status).toBe(413);
    expect(await big.json()).toEqual({ message: 'Corpo da requisição grande demais' });
    expect((await post(`${backend.pairingServiceOrigin}/device/v1/pair`, {})).status).not.toBe(413);
  });

  it('pairs a typed code, then accepts the device token for identity and heartbeat', async () => {
    const code = backend.issuePairCode().replace('-', ' ');
    const { grant, accessToken } = await pairAndLogIn(buildCodePairPayload(code, MODEL, backend.pairingServiceOrigin));
    expect(backend.devices.get(grant.deviceId)).toMatchObject({ model: MODEL, hostIdentifier: 'caixa-01' });
    const { tenantId, channel } = backend.tenant;
    const identity = await fetch(`${backend.services['config-manager']}/api/identity?tenantId=${encodeURIComponent(tenantId)}&channel=${encodeURIComponent(channel)}`, {
      headers: { Authorization: `Bearer ${accessToken}` },
    });
    expect(await identity.json()).toMatchObject({ themeId: backend.tenant.themeId, layoutId: backend.tenant.layoutId });

    backend.queueCommand('force-reload');
    const beat = await post(`${backend.services['device-api']}/device/v1/devices/me/heartbeat`, {}, accessToken);
    expect(await beat.json()).toEqual({ pendingCommand: 'force-reload' });
  });

  it.each([
    ['with its pairing code', true],
    ['in the payload format', false],
  ])('pairs a deep link %s', async (_case, withPairCode) => {
    await pairAndLogIn(decodeQRString(backend.issueDeepLink({ withPairCode })));
    const request = backend.requests.filter((entry) => entry.path.endsWith('/device/v1/pair')).at(-1);
    expect(Object.keys(request?.body as object)).toContain(withPairCode ? 'pairCode' : 'pairingToken');
  });

  it.each([
    ['a code it was told to call expired', 410, true],
    ['a code while rate-limited', 429, true],
    ['a payload it was told to call expired', 410, false],
  ] as const)('refuses %s', async (_case, status, byCode) => {
    backend.refusePairing(status);
    const qr = byCode
      ? buildCodePairPayload(backend.issuePairCode(), MODEL, backend.pairingServiceOrigin)
      : decodeQRString(backend.issueDeepLink({ withPairCode: false }));
    expect((await pairRequest(qr)).status).toBe(status);
  });

  it('refuses a code past its lifetime and a code used twice', async () => {
    const expired = backend.issuePairCode({ ttlMs: -1 });
    expect((await pairRequest(buildCodePairPayload(expired, MODEL, backend.pairingServiceOrigin))).status).toBe(410);
    const code = backend.issuePairCode();
    await pairAndLogIn(buildCodePairPayload(code, MODEL, backend.pairingServiceOrigin));
    expect((await pairRequest(buildCodePairPayload(code, MODEL, backend.pairingServiceOrigin))).status).toBe(410);
  });

  it("refuses the heartbeat and the login of a forgotten device with the service's own JSON error", async () => {
    const { grant, accessToken } = await pairAndLogIn(buildCodePairPayload(backend.issuePairCode(), MODEL, backend.pairingServiceOrigin));
    backend.forgetDevices();
    const beat = await post(`${backend.services['device-api']}/device/v1/devices/me/heartbeat`, {}, accessToken);
    expect(beat.status).toBe(401);
    const login = await post(`${backend.services['device-api']}/device/v1/auth/login`, grant);
    expect(login.status).toBe(401);
    expect(login.headers.get('Content-Type')).toMatch(/^application\/json/);
    expect(await login.json()).toMatchObject({ message: expect.any(String) });
  });
});
