import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { DemoBackend } from '../../demo/backend/server.mjs';
import { ean13CheckDigit } from '../../demo/till-rules/index.mjs';
import type { RunningApp } from '../support/app';
import { EscPosPrinter, holds } from '../support/escposPrinter';
import { AppPool, SLOW } from '../support/pairedShell';
import { testCa } from '../support/testCa';
import {
  KEY,
  click,
  enter,
  fill,
  lines,
  loggedInTill,
  loginAs,
  message,
  mode,
  openShift,
  present,
  press,
  receiptPhase,
  saleDone,
  screenshotAt,
  sell,
  textOf,
  total,
  waitFor,
  waitForValue,
} from '../support/till';

// The bakery's till in the real window against the demo back end: the keyboard and the scanner, a weighed item, the
// promotion, a split payment with change, the receipt and the drawer on the emulated ESC/POS printer, a cancelled
// item that needs the supervisor, the shift closed with its figures, and a sale made offline and delivered later.
let backend: DemoBackend;
const escpos = new EscPosPrinter();
const pool = new AppPool(() => backend);
const barcode = (code: string) => {
  const first12 = `7891234${code.padStart(5, '0')}`;
  return `${first12}${ean13CheckDigit(first12)}`;
};
const SUPERVISOR_CODE = '482915';

beforeAll(async () => {
  await escpos.start();
  backend = await new DemoBackend({ tls: testCa() }).start();
}, 90000);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  await escpos.stop();
  pool.removeHomes();
});

const salesOf = () => backend.service.sales.sales as unknown as Array<{ number: string; reference: string | null; operatorId: string; totalCents: number; payments: unknown; shiftId: string | null }>;
// Each terminal numbers its own sales: a reference is one terminal's, so the operator tells them apart here.
const salesOfBruno = (reference: string) => salesOf().filter((sale) => sale.reference === reference && sale.operatorId === 'op-bruno');

async function useEscPos(app: RunningApp) {
  expect(await app.invoke('printer.set_receipt_printer', { setting: { target: { kind: 'network', host: '127.0.0.1', port: escpos.port }, mode: 'raw', paperWidthMm: 80 } })).toMatchObject({ ok: true });
}

describe('a day at the till', () => {
  test('sells by keyboard and scanner, weighs, applies the promotion, splits the payment, prints, cancels with the supervisor and closes the shift', async () => {
    const app = await loggedInTill(pool, backend, pool.home(), 'ana');
    await useEscPos(app);
    await waitFor(app, '[data-testid="caixa-shift"][data-shift="fechado"]', 'the closed till');
    await waitFor(app, '[data-testid="caixa-root"] [data-testid="caixa-products"]', 'its price list');
    await openShift(app, '100,00');
    expect(await app.session.execute<string>('return document.activeElement?.getAttribute("data-testid") ?? "";')).toBe('caixa-code');

    // Typed, scanned, "3*" and an unknown barcode.
    await enter(app, '1001');
    await enter(app, barcode('1001'));
    await enter(app, '3*1001');
    await enter(app, '7890000000000');
    await waitForValue(app, () => message(app), 'Produto não encontrado: 7890000000000', 'the unknown product message');
    await waitForValue(app, () => lines(app), [['1001', 5]], 'five breads on one line');

    // A weighed item: the till asks the weight in kg with the price per kg.
    await enter(app, '5003');
    await waitForValue(app, () => mode(app), 'peso', 'the weight prompt');
    expect(await textOf(app, '[data-testid="caixa-prompt"]')).toBe('Peso em kg de Queijo minas (R$ 49,90/kg)');
    await enter(app, '0,350');
    // The coxinha + suco combo (R$ 16,00 → R$ 14,00), always on.
    await enter(app, '4001');
    await enter(app, barcode('3003'));
    await waitForValue(app, () => lines(app), [['1001', 5], ['5003', 350], ['4001', 1], ['3003', 1]], 'the coupon');
    expect(await textOf(app, '[data-testid="caixa-line-promo-4001"]')).toMatch(/^Coxinha \+ suco R\$ 14,00 −R\$ \d,\d\d$/);
    expect(await textOf(app, '[data-testid="caixa-discount"]')).toBe('−R$ 2,00');
    // 5,00 + 17,47 (49,90 × 0,350 = 17,465, half up) + 16,00 − 2,00
    await waitForValue(app, () => total(app), 'R$ 36,47', 'the total');
    await screenshotAt(app, 'till-mid-sale', 1280, 800);
    await screenshotAt(app, 'till-mid-sale', 1024, 768);

    // Split: card, Pix, then cash beyond what remains gives change.
    await press(app, KEY.F4);
    await waitForValue(app, () => mode(app), 'pagamento', 'the payment step');
    await press(app, KEY.F7);
    // The simulated terminal declines centavos 66: nothing is recorded (what is missing below proves it).
    await enter(app, '10,66');
    await waitForValue(app, () => message(app), 'Cartão recusado: saldo insuficiente. Tente de novo ou escolha outra forma de pagamento', 'the declined card');
    expect(await mode(app)).toBe('pagamento');
    await enter(app, '10,00');
    await waitForValue(app, () => textOf(app, '[data-testid="caixa-card-waiting"]'), 'Aguardando maquininha… R$ 10,00 no cartão', 'the card terminal');
    await waitForValue(app, () => mode(app), 'pagamento', 'the card approved');
    await press(app, KEY.F9);
    await enter(app, '5,00');
    await waitFor(app, '[data-testid="caixa-pix-qr"]', 'the Pix QR code');
    const payload = await app.session.execute<string>(`return document.querySelector('[data-testid="caixa-pix-qr"]').getAttribute('data-payload');`);
    expect(payload).toMatch(/^000201.*br\.gov\.bcb\.pix.*5303986540[0-9]5\.00.*5802BR.*6304[0-9A-F]{4}$/);
    await app.session.execute(`document.querySelector('[data-testid="caixa-payment"]').scrollIntoView({ block: 'end' });`);
    await screenshotAt(app, 'till-payment-pix', 1280, 800);
    await app.session.execute(`document.querySelector('[data-testid="caixa-payment"]').scrollIntoView({ block: 'end' });`);
    await screenshotAt(app, 'till-payment-pix', 1024, 768);
    await enter(app, '');
    await press(app, KEY.F10);
    await waitForValue(app, () => message(app), 'Valor recebido menor que o total: faltam R$ 21,47', 'the uncovered total refused');
    await enter(app, '50');
    const reference = await saleDone(app);
    expect(await textOf(app, '[data-testid="caixa-change"]')).toBe('R$ 28,53');
    expect(await receiptPhase(app)).toBe('printed');
    const receipt = escpos.jobs().at(-1)!;
    for (const text of ['R$ 36,47', 'Coxinha', 'Queijo minas', 'Troco', 'R$ 28,53', reference]) expect(holds(receipt, text), text).toBe(true);
    // The split as the receipt's own payment rows, in the order taken, the change under the cash; the number to come.
    const printed = receipt.toString('latin1');
    const totalAt = printed.indexOf('TOTAL');
    const rows = ['R$ 10,00', 'Pix', 'R$ 5,00', 'Dinheiro', 'R$ 50,00', 'Troco', 'R$ 28,53'].map((text) => printed.indexOf(text, totalAt));
    expect(totalAt).toBeGreaterThan(0);
    expect(rows, 'the payment rows after the total, in order').toEqual([...rows].sort((a, b) => a - b).filter((at) => at > totalAt));
    expect(holds(receipt, 'Pix: R$')).toBe(false);
    expect(holds(receipt, 'Venda: a confirmar')).toBe(true);
    expect(holds(receipt, [0x1d, 0x56])).toBe(true); // cut
    expect(holds(receipt, [0x1b, 0x70, 0x00])).toBe(true); // drawer pulse: there was cash
    await app.session.waitFor(async () => salesOf().some((sale) => sale.reference === reference) || undefined, 'the sale at the back end', SLOW);
    expect(salesOf().find((sale) => sale.reference === reference)).toMatchObject({ totalCents: 3647 });
    await waitForValue(app, () => app.session.execute<string | null>(`return document.querySelector('[data-testid="caixa-sale-done"]').getAttribute('data-delivery');`), 'delivered', 'the back end number');

    // A card sale: no drawer pulse.
    await sell(app, ['1002'], 'cartao');
    expect(await receiptPhase(app)).toBe('printed');
    expect(holds(escpos.jobs().at(-1)!, [0x1b, 0x70])).toBe(false);

    // After a payment line a cancelled item needs the supervisor's code, typed on the same screen.
    await enter(app, '1001');
    await enter(app, '1002');
    await press(app, KEY.F4);
    await press(app, KEY.F5);
    await enter(app, '1,00');
    await press(app, KEY.F6);
    await enter(app, '2');
    await waitForValue(app, () => mode(app), 'supervisor', 'the supervisor prompt');
    expect(await app.session.execute<string>(`return document.querySelector('[data-testid="caixa-code"]').type;`)).toBe('password');
    await enter(app, '000000');
    await waitForValue(app, () => message(app), 'Código de supervisor inválido', 'the wrong code refused');
    expect(await lines(app)).toEqual([['1001', 1], ['1002', 1]]);
    await enter(app, SUPERVISOR_CODE);
    await waitForValue(app, () => lines(app), [['1001', 1]], 'the item cancelled');
    expect(await message(app)).toBe('Item cancelado: Pão de queijo · autorizado por Ana Souza');
    await press(app, KEY.F4);
    await press(app, KEY.F10);
    await saleDone(app, reference);

    // The shift: sangria, suprimento, and the close with the expected figures.
    await press(app, KEY.F10);
    await waitFor(app, '[data-testid="caixa-shift"][data-shift="aberto"]', 'the shift screen');
    // 100,00 + 50,00 − 28,53 + 1,00 (the last sale's cash)
    expect(await textOf(app, '[data-testid="caixa-shift-cash"]')).toBe('R$ 122,47');
    await fill(app, 'caixa-shift-amount', '20,00');
    await click(app, 'caixa-shift-sangria');
    await waitForValue(app, () => textOf(app, '[data-testid="caixa-shift-cash"]'), 'R$ 102,47', 'the sangria');
    await fill(app, 'caixa-shift-amount', '5,00');
    await click(app, 'caixa-shift-suprimento');
    await waitForValue(app, () => textOf(app, '[data-testid="caixa-shift-cash"]'), 'R$ 107,47', 'the suprimento');
    expect(await present(app, `[data-testid="caixa-shift-sales"] [data-reference="${reference}"]`)).toBe(true);
    // Delivered: the list and the reprint carry the back end's number the first receipt could not.
    const number = salesOf().find((sale) => sale.reference === reference)!.number;
    await waitForValue(app, () => textOf(app, `[data-testid="caixa-shift-number-${reference}"]`), `nº ${number}`, 'the number on the list');
    const jobs = escpos.jobs().length;
    await click(app, `caixa-shift-reprint-${reference}`);
    await app.session.waitFor(async () => escpos.jobs().length > jobs || undefined, 'the reprint', SLOW);
    expect(holds(escpos.jobs().at(-1)!, reference)).toBe(true);
    expect(holds(escpos.jobs().at(-1)!, `Venda: ${number}`)).toBe(true);
    await fill(app, 'caixa-count-dinheiro', '107,00');
    await fill(app, 'caixa-count-cartao', '13,50');
    await fill(app, 'caixa-count-pix', '5,00');
    await click(app, 'caixa-shift-close');
    await waitFor(app, '[data-testid="caixa-closing"]', 'the closing report');
    const figures = await app.session.execute<Record<string, [number, number]>>(
      `return Object.fromEntries([...document.querySelectorAll('[data-testid^="caixa-closing-"][data-expected]')].map((row) => [row.getAttribute('data-testid').slice(14), [Number(row.dataset.expected), Number(row.dataset.counted)]]));`,
    );
    // card: 10,00 + 3,50 (the pão de queijo sold by card); Pix 5,00
    expect(figures).toEqual({ dinheiro: [10747, 10700], cartao: [1350, 1350], pix: [500, 500] });
    await app.session.waitFor(async () => holds(escpos.jobs().at(-1)!, 'FECHAMENTO DE CAIXA') || undefined, 'the closing slip printed', SLOW);
    await screenshotAt(app, 'till-shift-close', 1280, 800);
    await screenshotAt(app, 'till-shift-close', 1024, 768);
    // Everything reached the back end.
    await app.session.waitFor(async () => (await app.session.execute<number>(`return document.querySelectorAll('[data-testid="caixa-pending"]').length;`)) === 0 || undefined, 'the outbox empty', SLOW);

    await app.session.execute(`history.pushState({}, '', '/produtos'); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`);
    await app.session.waitFor(async () => (await app.session.execute<string>('return document.querySelector(\'[data-layout-section="main"]\')?.textContent ?? "";')).includes('Pão francês') || undefined, 'the products screen', SLOW);
    await screenshotAt(app, 'till-products', 1280, 800);
    await screenshotAt(app, 'till-products', 1024, 768);
  }, SLOW * 12);
});

describe('offline', () => {
  test('a sale made while the back end refuses to answer is recorded at once and delivered later', async () => {
    const app = await loggedInTill(pool, backend, pool.home(), 'bruno');
    await openShift(app, '50,00');
    backend.service.sales.failWith(503);
    await enter(app, '4002');
    await enter(app, '4002');
    await press(app, KEY.F4);
    await press(app, KEY.F5);
    await enter(app, '20');
    const reference = await saleDone(app);
    expect(await textOf(app, '[data-testid="caixa-sale-delivery"]')).toBe('Aguardando envio à central');
    await waitFor(app, '[data-testid="caixa-pending"]', 'the pending count');
    expect(salesOfBruno(reference)).toEqual([]);

    backend.service.sales.failWith(null);
    await waitForValue(app, () => app.session.execute<string | null>(`return document.querySelector('[data-testid="caixa-sale-done"]').getAttribute('data-delivery');`), 'delivered', 'the sale delivered');
    expect(await textOf(app, '[data-testid="caixa-sale-delivery"]')).toMatch(/^Recebida pela central · nº \d{6}$/);
    expect(salesOfBruno(reference)).toEqual([expect.objectContaining({ totalCents: 1200 })]);

  }, SLOW * 6);
});

describe('a till that lost its shift', () => {
  type BackEndShift = { shiftId: string; number: string; operatorId: string; status: string; salesCount: number; closedBy: string | null };
  const shifts = () => backend.service.shifts.shifts as unknown as BackEndShift[];

  /** Forgets the till's own record of its shift, as a wiped terminal would; the pairing and the outbox stay. */
  async function wipeLocalShift(app: RunningApp) {
    expect(await app.invoke('sql.load', { db: 'sqlite:tavrion-cache.db' })).toMatchObject({ ok: true });
    expect(await app.invoke('sql.execute', { db: 'sqlite:tavrion-cache.db', query: "DELETE FROM cache WHERE collection = 'caixa-turno';", values: [] })).toMatchObject({ ok: true, value: { rowsAffected: 1 } });
  }
  const go = (app: RunningApp, where: string) => app.session.execute(`history.pushState({}, '', '${where}'); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`);

  test("takes over the shift the back end still holds: its operator goes on selling; another is told, and the manager closes it", async () => {
    const app = await loggedInTill(pool, backend, pool.home(), 'bruno');
    const earlier = shifts().length;
    await openShift(app, '80,00');
    await sell(app, ['1001'], 'dinheiro');
    const open = () => shifts().slice(earlier).find((shift) => shift.operatorId === 'op-bruno' && shift.status === 'open' && shift.salesCount === 1);
    await app.session.waitFor(async () => open() ?? undefined, 'the shift and its sale at the back end', SLOW);
    const held = open()!;
    const count = shifts().length;
    // The till writes its shift again when the sale's number arrives: wipe after that, or the write undoes the wipe.
    await app.invoke('sql.load', { db: 'sqlite:tavrion-cache.db' });
    await app.session.waitFor(async () => {
      const rows = await app.invoke('sql.select', { db: 'sqlite:tavrion-cache.db', query: "SELECT value FROM cache WHERE collection = 'caixa-turno' AND key = 'atual';", values: [] });
      return JSON.stringify(rows).includes('\\"number\\":\\"') || undefined;
    }, "the sale's number kept with the shift", SLOW);

    // Wiped, the till asks the back end and goes on in the same shift, with its figures.
    await wipeLocalShift(app);
    await go(app, '/produtos');
    await app.session.waitFor(async () => !(await present(app, '[data-testid="caixa-root"]')) || undefined, 'the till left', SLOW);
    await go(app, '/caixa');
    await waitForValue(app, () => textOf(app, '[data-testid="caixa-shift-resumed"]'), `Turno nº ${held.number} retomado da central`, 'the shift taken over');
    await press(app, KEY.F10);
    await waitFor(app, '[data-testid="caixa-shift"][data-shift="aberto"]', 'the shift screen');
    expect(await textOf(app, '[data-testid="caixa-shift-cash"]')).toBe('R$ 81,00');

    // Another operator at the wiped till is told whose shift it is; the manager takes it over to close it.
    await wipeLocalShift(app);
    await app.session.execute(`document.querySelector('[data-testid="user-badge"] button[aria-haspopup="menu"]').click();`);
    await app.session.execute(`[...document.querySelectorAll('[data-testid="user-badge"] [role="menuitem"]')].find((item) => item.textContent === 'Sair').click();`);
    await loginAs(app, 'ana');
    await waitFor(app, '[data-testid="caixa-shift"][data-shift="na-central"]', 'the shift held at the back end');
    expect(await textOf(app, '[data-testid="caixa-shift-held"] h3')).toBe(`Turno nº ${held.number} ainda aberto na central`);
    expect(await present(app, '[data-testid="caixa-shift-opening"]')).toBe(false);
    await screenshotAt(app, 'till-shift-held', 1280, 800);
    await click(app, 'caixa-shift-take');
    await waitFor(app, '[data-testid="caixa-code"]', 'the till in the shift taken over');
    await press(app, KEY.F10);
    await waitFor(app, '[data-testid="caixa-count-dinheiro"]', 'the close');
    await fill(app, 'caixa-count-dinheiro', '81,00');
    await fill(app, 'caixa-count-cartao', '0');
    await fill(app, 'caixa-count-pix', '0');
    await click(app, 'caixa-shift-close');
    await app.session.waitFor(async () => shifts().find((shift) => shift.shiftId === held.shiftId && shift.status === 'closed') ?? undefined, 'the shift closed at the back end', SLOW);
    expect(shifts().find((shift) => shift.shiftId === held.shiftId)).toMatchObject({ closedBy: 'op-ana' });
    // No second opening was sent, so none waits parked.
    expect(shifts()).toHaveLength(count);
    expect(await present(app, '[data-testid="caixa-parked"]')).toBe(false);
  }, SLOW * 8);
});
