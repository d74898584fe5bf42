import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { buildCodePairPayload } from '@mfe/shell-desktop/runtime/pairing/qrScanner';
import { DemoBackend } from '../../demo/backend/server.mjs';
import { caFetch } from '../support/caFetch';
import { testCa } from '../support/testCa';

// The demo sales service as the terminal's outbox relies on it: the device
// delivers for a named operator, a key answers once, totals are the back end's.
let stateDir: string;
let backend: DemoBackend;
let deviceToken: string;

const postJson = (url: string, body: unknown) =>
  fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });

/** Pairs a device by code and logs it in, as the host does, and gives its access token. */
async function pairDevice(): Promise<string> {
  const qr = buildCodePairPayload(backend.issuePairCode(), 'Tavrion Desktop (Desktop)', backend.pairingServiceOrigin);
  const paired = await postJson(qr.endpoint, { pairCode: qr.payload.pairCode, model: qr.payload.model, hostIdentifier: 'caixa-01' });
  expect(paired.status).toBe(200);
  const grant = (await paired.json()) as { deviceId: string; deviceSecret: string };
  const login = await postJson(`${backend.services['device-api']}/device/v1/auth/login`, grant);
  expect(login.status).toBe(200);
  return ((await login.json()) as { accessToken: string }).accessToken;
}

beforeAll(async () => {
  stateDir = mkdtempSync(path.join(tmpdir(), 'demo-sales-'));
  backend = await new DemoBackend({ tls: testCa(), stateDir }).start();
  vi.stubGlobal('fetch', caFetch(readFileSync(testCa().caFile)));
  deviceToken = await pairDevice();
});

afterAll(async () => {
  vi.unstubAllGlobals();
  await backend.stop();
  rmSync(stateDir, { recursive: true, force: true });
});

const sale = { operatorId: 'op-bruno', items: [{ sku: '1001', quantity: 3 }, { sku: '3001', quantity: 1 }], totalCents: 1 };

async function post(body: unknown, { key, token = deviceToken }: { key?: string; token?: string } = {}) {
  const response = await fetch(`${backend.origin}/__service/pdv-sales/api/sales`, {
    method: 'POST',
    headers: {
      'Content-Type': 'application/json',
      Authorization: `Bearer ${token}`,
      'X-Local-Reference': 'C01-000007',
      ...(key ? { 'Idempotency-Key': key } : {}),
    },
    body: JSON.stringify(body),
  });
  return { status: response.status, body: (await response.json()) as { number?: string; totalCents?: number; message?: string } };
}

describe('demo sales service', () => {
  it('records a device delivery for the named operator with its own prices, and answers a key once', async () => {
    const first = await post(sale, { key: 'k-1' });
    expect(first).toEqual({ status: 201, body: { number: expect.stringMatching(/^\d{6}$/), totalCents: 800 } });
    expect(await post(sale, { key: 'k-1' })).toEqual(first);
    const conflict = await post({ ...sale, items: [{ sku: '1001', quantity: 4 }] }, { key: 'k-1' });
    expect(conflict).toEqual({ status: 422, body: { message: 'Idempotency-Key já usada com outro conteúdo de venda' } });

    const recorded = backend.service.sales.sales.filter((entry) => entry.idempotencyKey === 'k-1');
    expect(recorded).toEqual([
      expect.objectContaining({ number: first.body.number, operatorId: 'op-bruno', reference: 'C01-000007', totalCents: 800, clientTotalCents: 1 }),
    ]);
    expect(backend.service.sales.duplicates()).toEqual({ replays: 1, conflicts: 1 });
  });

  it.each([
    ['no operator', { ...sale, operatorId: undefined }, 422, 'Venda sem operador identificado'],
    ['an unknown operator', { ...sale, operatorId: 'op-x' }, 422, 'Venda sem operador identificado'],
    ['no items', { ...sale, items: [] }, 400, 'Venda sem itens'],
    ['a product not in the catalogue', { ...sale, items: [{ sku: '9999', quantity: 1 }] }, 400, 'Produto "9999" não existe no catálogo'],
    ['a fractional quantity', { ...sale, items: [{ sku: '1001', quantity: 1.5 }] }, 400, 'Quantidade inválida para o produto 1001'],
  ])('refuses a sale with %s, by its rules', async (_case, body, status, message) => {
    expect(await post(body, { key: `k-${String(_case)}` })).toEqual({ status, body: { message } });
  });

  it('refuses an unknown token as unauthenticated', async () => {
    expect((await post(sale, { token: 'not-a-token' })).status).toBe(401);
  });

  it('keeps its sales and answers across a restart', async () => {
    const before = backend.service.sales.sales.length;
    const first = await post(sale, { key: 'k-restart' });
    await backend.stop();
    // Devices are paired again on a new back end; the sales and the answers by key come from the file.
    backend = await new DemoBackend({ tls: testCa(), stateDir }).start();
    expect(backend.service.sales.sales).toHaveLength(before + 1);
    expect(backend.service.sales.sales.at(-1)).toMatchObject({ number: first.body.number, idempotencyKey: 'k-restart' });
    deviceToken = await pairDevice();
    expect(await post(sale, { key: 'k-restart' })).toEqual(first);
    expect(backend.service.sales.sales).toHaveLength(before + 1);
  });

  it('answers a forced status until told otherwise, recording nothing', async () => {
    const before = backend.service.sales.sales.length;
    backend.service.sales.failWith(503);
    expect((await post(sale, { key: 'k-forced' })).status).toBe(503);
    backend.service.sales.failWith(null);
    expect((await post(sale, { key: 'k-forced' })).status).toBe(201);
    expect(backend.service.sales.sales).toHaveLength(before + 1);
  });
});
