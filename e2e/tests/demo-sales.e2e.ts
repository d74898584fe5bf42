import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { DemoBackend } from '../../demo/backend/server.mjs';
import { caFetch } from '../support/caFetch';
import { pairDemoDevice } from '../support/demoClient';
import { testCa } from '../support/testCa';

// The demo sales service as the terminal's outbox relies on it: the device
// delivers for a named operator, a key answers once, totals are the back end's.
let stateDir: string;
let backend: DemoBackend;
let deviceToken: string;

const pairDevice = () => pairDemoDevice(backend);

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

// Items as the first version of the till sent them ("sku"); no promotion applies to these two.
const sale = { operatorId: 'op-bruno', items: [{ sku: '1001', quantity: 3 }, { sku: '3001', quantity: 1 }], totalCents: 800 };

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
    expect(first).toEqual({ status: 201, body: { number: expect.stringMatching(/^\d{6}$/), totalCents: 800, discountCents: 0, changeCents: 0, shiftId: null } });
    expect(await post(sale, { key: 'k-1' })).toEqual(first);
    const conflict = await post({ ...sale, items: [{ sku: '1001', quantity: 4 }] }, { key: 'k-1' });
    expect(conflict).toEqual({ status: 422, body: { message: 'Idempotency-Key já usada com outro conteúdo de venda' } });

    const recorded = backend.service.sales.sales.filter((entry) => entry.idempotencyKey === 'k-1');
    expect(recorded).toEqual([
      expect.objectContaining({ number: first.body.number, operatorId: 'op-bruno', reference: 'C01-000007', totalCents: 800, clientTotalCents: 800 }),
    ]);
    expect(backend.service.sales.duplicates()).toEqual({ replays: 1, conflicts: 1 });
  });

  it.each([
    ['no operator', { ...sale, operatorId: undefined }, 422, 'Venda sem operador identificado'],
    ['an unknown operator', { ...sale, operatorId: 'op-x' }, 422, 'Venda sem operador identificado'],
    ['no items', { ...sale, items: [] }, 422, 'Venda sem itens'],
    ['a product not in the catalogue', { ...sale, items: [{ sku: '9999', quantity: 1 }] }, 422, 'Produto não encontrado: 9999'],
    ['a fractional quantity', { ...sale, items: [{ sku: '1001', quantity: 1.5 }] }, 422, 'Quantidade inválida para Pão francês'],
    ['a total of its own', { ...sale, totalCents: 1 }, 422, 'Total da venda diferente do calculado pela central: terminal R$ 0,01, central R$ 8,00'],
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
