import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { parseFunctionalConfig } from '@mfe/functional-runtime';
import { DemoBackend } from '../../demo/backend/server.mjs';
import { priceSale, verifySupervisorCode, type Product, type PromotionRule, type SupervisorHash } from '../../demo/till-rules/index.mjs';
import { caFetch } from '../support/caFetch';
import { callDemo, loginDemoOperator, pairDemoDevice } from '../support/demoClient';
import { operatorToken } from '../support/pairedShell';
import { testCa } from '../support/testCa';

// The demo back end's till services as the till and the products screens use
// them: the catalogue, the promotion rules, the PIX merchant, supervisor
// codes, sales priced again on delivery, and shifts, over real HTTPS.
let stateDir: string;
let backend: DemoBackend;
let device: string;
let ana: string;
let bruno: string;

const PRODUCTS = () => `${backend.origin}/__service/product-api/products`;
const TILL = () => `${backend.origin}/__service/pdv-sales/api`;

async function start() {
  backend = await new DemoBackend({ tls: testCa(), stateDir }).start();
  device = await pairDemoDevice(backend);
  ana = await loginDemoOperator(backend, device, 'ana', '1234');
  bruno = await loginDemoOperator(backend, device, 'bruno', '4321');
}

beforeAll(async () => {
  stateDir = mkdtempSync(path.join(tmpdir(), 'demo-till-'));
  vi.stubGlobal('fetch', caFetch(readFileSync(testCa().caFile)));
  await start();
});

afterAll(async () => {
  vi.unstubAllGlobals();
  await backend.stop();
  rmSync(stateDir, { recursive: true, force: true });
});

type ProductView = Product & { price: number };
type ErrorBody = { message?: string; errors?: Array<{ group: string; message: string }> };

describe('the products domain', () => {
  it('serves a configuration the functional runtime accepts, with the till reads the prefetch fetches', async () => {
    const answer = await callDemo(`${backend.origin}/__service/config-manager/api/functional-configs/produtos`, null);
    expect(answer.status).toBe(200);
    const config = parseFunctionalConfig(answer.body, 'produtos');
    expect(config.primaryKey).toBe('code');
    const reads = Object.entries(config.operations).filter(([, op]) => op.method === 'GET' && !op.path.includes(':'));
    expect(reads.map(([id]) => id)).toEqual(expect.arrayContaining(['list', 'promotions', 'pixMerchant', 'supervisors']));
  });

  it('lists the seed catalogue with weighed items and valid EAN-13 barcodes, to terminals and operators only', async () => {
    const list = await callDemo<ProductView[]>(PRODUCTS(), device);
    expect(list.status).toBe(200);
    expect(list.body.find((product) => product.code === '5003')).toMatchObject({ name: 'Queijo minas', unit: 'kg', priceCents: 4990, price: 49.9 });
    expect(list.body.find((product) => product.code === '1001')).toMatchObject({ barcode: '7891234010018', unit: 'un' });
    expect((await callDemo(`${PRODUCTS()}?q=7891234030016`, bruno)).body).toEqual([expect.objectContaining({ code: '3001' })]);
    expect((await callDemo(PRODUCTS(), null)).status).toBe(401);
    expect((await callDemo(PRODUCTS(), 'not-a-token')).status).toBe(401);
    // An operator token the back end never issued reads, as on the customers domain, and changes nothing.
    const stranger = operatorToken({ sub: 'op-x' });
    expect((await callDemo(PRODUCTS(), stranger)).status).toBe(200);
    expect((await callDemo(`${PRODUCTS()}/1001`, stranger, { method: 'PATCH', body: { price: 0.5 } })).status).toBe(403);
  });

  it('creates and edits a product for a manager, price typed in reais', async () => {
    const created = await callDemo<ProductView>(PRODUCTS(), ana, {
      method: 'POST',
      body: { code: '6001', barcode: '7891234060013', name: '  Broa de milho ', category: 'Pães', unit: 'un', price: '4,50' },
    });
    expect(created).toEqual({
      status: 201,
      body: { code: '6001', barcode: '7891234060013', name: 'Broa de milho', category: 'Pães', unit: 'un', priceCents: 450, price: 4.5, active: true },
    });
    const edited = await callDemo<ProductView>(`${PRODUCTS()}/6001`, ana, { method: 'PATCH', body: { ...created.body, price: 4.9, active: false } });
    expect(edited.body).toMatchObject({ priceCents: 490, active: false });
    expect((await callDemo<ProductView>(`${PRODUCTS()}/6001`, device)).body).toMatchObject({ priceCents: 490 });
  });

  it.each([
    ['a code in use', { code: '1001' }, 'Código', 'já existe um produto com o código 1001'],
    ['a wrong check digit', { barcode: '7891234070011' }, 'Código de barras', 'dígito verificador do EAN-13 inválido'],
    ['a barcode in use', { barcode: '7891234010018' }, 'Código de barras', 'já usado pelo produto 1001 (Pão francês)'],
    ['a short barcode', { barcode: '789123' }, 'Código de barras', 'informe os 13 dígitos do EAN-13'],
    ['a price of zero', { price: 0 }, 'Preço', 'informe um preço maior que zero, em reais com até 2 casas decimais'],
    ['a fraction of a centavo', { price: 1.005 }, 'Preço', 'informe um preço maior que zero, em reais com até 2 casas decimais'],
    ['an unknown category', { category: 'Ferragens' }, 'Categoria', 'escolha uma das categorias: Pães, Doces, Bebidas, Salgados, Frios'],
    ['an unknown unit', { unit: 'cx' }, 'Unidade', 'use "un" ou "kg"'],
  ])('refuses a new product with %s, naming the field', async (_case, change, group, message) => {
    const body = { code: '7001', barcode: '7891234070029', name: 'Rosca', category: 'Pães', unit: 'un', price: 9.9, ...change };
    expect(await callDemo<ErrorBody>(PRODUCTS(), ana, { method: 'POST', body })).toEqual({ status: 422, body: { errors: [{ group, message }] } });
  });

  it('keeps a product code and leaves the catalogue to managers', async () => {
    const renamed = await callDemo<ErrorBody>(`${PRODUCTS()}/1001`, ana, { method: 'PATCH', body: { code: '1009' } });
    expect(renamed.body.errors).toEqual([{ group: 'Código', message: 'o código de um produto não pode ser alterado' }]);
    expect(await callDemo(`${PRODUCTS()}/1001`, bruno, { method: 'PATCH', body: { price: 0.5 } })).toEqual({
      status: 403,
      body: { message: 'Só a gerência pode cadastrar e alterar produtos' },
    });
    expect((await callDemo(`${PRODUCTS()}/1001`, device, { method: 'PATCH', body: { price: 0.5 } })).status).toBe(403);
    expect((await callDemo(`${PRODUCTS()}/0000`, device)).body).toEqual({ message: 'Produto não encontrado: 0000' });
  });
});

describe('what the till reads besides products', () => {
  it('serves the promotion rules with their version, and the PIX merchant of the tenant', async () => {
    const promotions = await callDemo<{ version: string; rules: PromotionRule[] }>(`${TILL()}/promotions`, device);
    expect(promotions.body.rules.map((rule) => rule.kind)).toEqual(['combo', 'combo', 'category-percent']);
    expect(promotions.body.version).toBe(backend.service.promotions.version);
    const pix = await callDemo(`${TILL()}/pix-merchant`, device);
    expect(pix).toEqual({ status: 200, body: { key: backend.tenant.pix?.key, merchantName: 'Padaria Pão Dourado', merchantCity: 'São Paulo' } });
    expect((await callDemo(`${TILL()}/promotions`, null)).status).toBe(401);
  });

  it('hands out supervisor hashes that check the code offline without carrying it', async () => {
    backend.service.supervisors.setHashIterations(1000);
    const answer = await callDemo<{ supervisors: SupervisorHash[] }>(`${TILL()}/supervisors/offline`, device);
    expect(answer.body.supervisors).toHaveLength(1);
    const [record] = answer.body.supervisors;
    expect(record).toMatchObject({ supervisorId: 'op-ana', name: 'Ana Souza', algorithm: 'PBKDF2-SHA256', iterations: 1000 });
    expect(JSON.stringify(answer.body)).not.toContain('482915');
    expect(await verifySupervisorCode('482915', record!)).toBe(true);
    expect(await verifySupervisorCode('482916', record!)).toBe(false);
    expect((await callDemo(`${TILL()}/supervisors/offline`, operatorToken({ sub: 'op-ana' }))).status).toBe(403);
  });

  it('checks a supervisor code online and makes a caller wait after five wrong ones', async () => {
    const check = (code: string, token = device) => callDemo(`${TILL()}/supervisor/check`, token, { method: 'POST', body: { code } });
    expect(await check('482915')).toEqual({ status: 200, body: { supervisor: { id: 'op-ana', name: 'Ana Souza', permissions: expect.arrayContaining(['pdv.gerencia']) } } });
    // Bruno's password is no supervisor code.
    for (let attempt = 0; attempt < 5; attempt += 1) expect(await check('4321')).toEqual({ status: 403, body: { message: 'Código de supervisor inválido' } });
    expect((await check('482915')).status).toBe(429);
    // Another caller is not held back.
    expect((await check('482915', bruno)).status).toBe(200);
  });
});

describe('sales priced again on delivery', () => {
  // 09:30 in Brasília: the banner's combo is on.
  const MORNING = '2026-12-16T12:30:00.000Z';

  async function sell(body: Record<string, unknown>, key = `k-${Math.random()}`) {
    return callDemo<Record<string, unknown>>(`${TILL()}/sales`, device, { method: 'POST', body: { operatorId: 'op-bruno', ...body }, headers: { 'Idempotency-Key': key } });
  }

  /** The sale as the till prices it, with the back end's own catalogue and rules. */
  function tillTotals(items: Array<{ code: string; quantity: number }>, soldAt: string) {
    const rules = backend.service.promotions.rulesFor(undefined);
    if (!rules) throw new Error('the back end has no promotion rules');
    const priced = priceSale(items, backend.service.products.products, rules, new Date(soldAt));
    if ('error' in priced) throw new Error(priced.error);
    return { totalCents: priced.totalCents, discountCents: priced.discountCents };
  }

  beforeAll(() => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-12-16T13:00:00Z') });
  });
  afterAll(() => {
    vi.useRealTimers();
  });

  it('records a sale with the banner combo, a weighed item and a split payment with change', async () => {
    const items = [
      { code: '3001', quantity: 1 },
      { code: '1002', quantity: 1 },
      { code: '5003', quantity: 350 },
    ];
    // 790 (combo) + 1747 (350 g of R$ 49,90/kg).
    expect(tillTotals(items, MORNING)).toEqual({ totalCents: 2537, discountCents: 60 });
    const answer = await sell({ items, soldAt: MORNING, totalCents: 2537, discountCents: 60, payments: [{ method: 'cartao', amountCents: 1000 }, { method: 'dinheiro', amountCents: 2000 }] });
    expect(answer).toEqual({ status: 201, body: { number: expect.stringMatching(/^\d{6}$/), totalCents: 2537, discountCents: 60, changeCents: 463, shiftId: null } });
    const recorded = backend.service.sales.sales.at(-1)!;
    expect(recorded.items.map((line) => [line.code, line.totalCents, line.promotion])).toEqual([
      ['3001', 465, 'Café + pão de queijo R$ 7,90'],
      ['1002', 325, 'Café + pão de queijo R$ 7,90'],
      ['5003', 1747, null],
    ]);
  });

  it.each([
    ['a total without the promotion', { totalCents: 850 }, 'Total da venda diferente do calculado pela central: terminal R$ 8,50, central R$ 7,90'],
    ['a discount that differs', { totalCents: 790, discountCents: 50 }, 'Desconto da venda diferente do calculado pela central: terminal R$ 0,50, central R$ 0,60'],
    ['no total', {}, 'Venda sem o total do terminal'],
    ['payments short of the total', { totalCents: 790, payments: [{ method: 'dinheiro', amountCents: 500 }] }, 'Valor recebido menor que o total: faltam R$ 2,90'],
    ['a card above the total', { totalCents: 790, payments: [{ method: 'cartao', amountCents: 800 }] }, 'Valor em cartão maior que o restante da venda'],
    ['a time a week ago', { totalCents: 790, soldAt: '2026-12-01T12:30:00.000Z' }, 'Data da venda inválida'],
    ['an unknown shift', { totalCents: 790, shiftId: 'turno-x' }, 'Turno não encontrado: turno-x'],
  ])('refuses %s with both figures and records nothing', async (_case, change, message) => {
    const before = backend.service.sales.sales.length;
    const answer = await sell({ items: [{ code: '3001', quantity: 1 }, { code: '1002', quantity: 1 }], soldAt: MORNING, ...change });
    expect(answer).toEqual({ status: 422, body: { message } });
    expect(backend.service.sales.sales).toHaveLength(before);
    expect(backend.service.sales.refusals.at(-1)?.message).toBe(message);
  });

  it('prices a sale made before a price change with the price of its time', async () => {
    const bread = [{ code: '1001', quantity: 2 }];
    expect((await callDemo(`${PRODUCTS()}/1001`, ana, { method: 'PATCH', body: { price: '1,25' } })).status).toBe(200);
    try {
      // Sold at 09:30 for R$ 1,00 each, delivered after the change at 10:00.
      expect(await sell({ items: bread, soldAt: MORNING, totalCents: 200 })).toMatchObject({ status: 201, body: { totalCents: 200 } });
      expect(await sell({ items: bread, totalCents: 200 })).toEqual({
        status: 422,
        body: { message: 'Total da venda diferente do calculado pela central: terminal R$ 2,00, central R$ 2,50' },
      });
      expect((await sell({ items: bread, totalCents: 250 })).status).toBe(201);
    } finally {
      await callDemo(`${PRODUCTS()}/1001`, ana, { method: 'PATCH', body: { price: '1,00' } });
    }
  });

  it('prices a sale under the rules it was made with, after the rules changed', async () => {
    const version = backend.service.promotions.version;
    backend.service.promotions.setRules([]);
    try {
      const items = [{ code: '3001', quantity: 1 }, { code: '1002', quantity: 1 }];
      expect((await sell({ items, soldAt: MORNING, totalCents: 790, promotionsVersion: version })).status).toBe(201);
      expect((await sell({ items, soldAt: MORNING, totalCents: 790 })).body).toEqual({
        message: 'Total da venda diferente do calculado pela central: terminal R$ 7,90, central R$ 8,50',
      });
    } finally {
      backend.service.promotions.reset();
    }
  });
});

describe('a shift', () => {
  const shiftUrl = (id: string, rest = '') => `${TILL()}/shifts/${id}${rest}`;
  const post = (url: string, body: Record<string, unknown>, token = device) => callDemo<Record<string, unknown>>(url, token, { method: 'POST', body });
  const sell = (body: Record<string, unknown>) =>
    callDemo<Record<string, unknown>>(`${TILL()}/sales`, device, { method: 'POST', body: { operatorId: 'op-bruno', shiftId: 'turno-1', ...body } });

  it('opens, sells, takes cash out and in, and closes against what each method should hold', async () => {
    expect((await callDemo(`${TILL()}/shifts/current`, device)).status).toBe(404);
    const opened = await post(`${TILL()}/shifts`, { shiftId: 'turno-1', operatorId: 'op-bruno', openingCashCents: 10000 });
    expect(opened).toMatchObject({ status: 201, body: { shiftId: 'turno-1', status: 'open', operatorId: 'op-bruno', expected: { dinheiro: 10000, cartao: 0, pix: 0 } } });
    // A repeated delivery answers the same; a second shift on the same till is refused.
    expect((await post(`${TILL()}/shifts`, { shiftId: 'turno-1', operatorId: 'op-bruno', openingCashCents: 10000 })).status).toBe(201);
    expect((await post(`${TILL()}/shifts`, { shiftId: 'turno-2', operatorId: 'op-bruno', openingCashCents: 0 })).status).toBe(409);

    // 1 Pão francês + 1 Coxinha + 1 Suco (combo 1400) = 1500; 3 Pingados = 1800.
    expect((await sell({ items: [{ code: '1001', quantity: 1 }, { code: '4001', quantity: 1 }, { code: '3003', quantity: 1 }], totalCents: 1500, payments: [{ method: 'dinheiro', amountCents: 2000 }] })).status).toBe(201);
    expect((await sell({ items: [{ code: '3002', quantity: 3 }], totalCents: 1800, payments: [{ method: 'pix', amountCents: 800 }, { method: 'cartao', amountCents: 1000 }] })).status).toBe(201);

    const sangria = { movementId: 'm-1', kind: 'sangria', amountCents: 5000, operatorId: 'op-bruno' };
    expect((await post(shiftUrl('turno-1', '/movements'), sangria)).status).toBe(201);
    expect((await post(shiftUrl('turno-1', '/movements'), sangria)).status).toBe(201);
    expect(await post(shiftUrl('turno-1', '/movements'), { ...sangria, movementId: 'm-2', amountCents: 7000 })).toEqual({
      status: 422,
      body: { message: 'Sangria maior que o dinheiro em caixa (R$ 65,00)' },
    });
    expect((await post(shiftUrl('turno-1', '/movements'), { movementId: 'm-3', kind: 'suprimento', amountCents: 2000, operatorId: 'op-bruno' })).status).toBe(201);

    const current = await callDemo<Record<string, unknown>>(`${TILL()}/shifts/current`, device);
    expect(current.body).toMatchObject({ shiftId: 'turno-1', salesCount: 2, salesTotalCents: 3300, sangriasCents: 5000, suprimentosCents: 2000 });
    // An operator logged in on this terminal finds its shift too (a till that lost its own record asks so).
    expect((await callDemo<Record<string, unknown>>(`${TILL()}/shifts/current`, bruno)).body).toEqual(current.body);
    const listed = await callDemo<{ sales: Array<{ totalCents: number }> }>(shiftUrl('turno-1', '/sales'), device);
    expect(listed.body.sales.map((sale) => sale.totalCents)).toEqual([1800, 1500]);

    // Drawer: 100,00 + 15,00 (20,00 less 5,00 change) − 50,00 + 20,00 = 85,00.
    const closed = await post(shiftUrl('turno-1', '/close'), { operatorId: 'op-bruno', countedCents: { dinheiro: 8450, cartao: 1000, pix: 800 } });
    expect(closed).toMatchObject({
      status: 200,
      body: {
        status: 'closed',
        closedBy: 'op-bruno',
        expected: { dinheiro: 8500, cartao: 1000, pix: 800 },
        countedCents: { dinheiro: 8450, cartao: 1000, pix: 800 },
        differenceCents: { dinheiro: -50, cartao: 0, pix: 0 },
      },
    });
    expect(await sell({ items: [{ code: '1001', quantity: 1 }], totalCents: 100 })).toEqual({ status: 422, body: { message: 'O turno nº 0001 já foi fechado' } });
    expect((await post(shiftUrl('turno-1', '/movements'), { movementId: 'm-9', kind: 'suprimento', amountCents: 100, operatorId: 'op-bruno' })).status).toBe(409);
  });

  it('keeps paired terminals, shifts, sales and a created product across a restart of the back end', async () => {
    const before = await callDemo<Record<string, unknown>>(shiftUrl('turno-1'), ana);
    const [first] = [...backend.devices.values()];
    await backend.stop();
    await start();
    expect((await callDemo<Record<string, unknown>>(shiftUrl('turno-1'), ana)).body).toEqual(before.body);
    expect((await callDemo(`${PRODUCTS()}/6001`, device)).status).toBe(200);
    // The new device is another till: the shift is not its own.
    expect(await callDemo(shiftUrl('turno-1'), device)).toEqual({ status: 403, body: { message: 'Turno de outro terminal' } });
    // The first till logs in again with its secret (kept only as a digest) and finds its shift.
    const login = (secret: string) => callDemo<{ accessToken: string }>(`${backend.services['device-api']}/device/v1/auth/login`, null, { method: 'POST', body: { deviceId: first!.deviceId, deviceSecret: secret } });
    expect(readFileSync(path.join(stateDir, 'devices.json'), 'utf8')).not.toContain(first!.deviceSecret);
    expect((await login(`${first!.deviceSecret}x`)).status).toBe(401);
    const again = await login(first!.deviceSecret);
    expect(again.status).toBe(200);
    expect((await callDemo(shiftUrl('turno-1'), again.body.accessToken)).status).toBe(200);
  });
});
