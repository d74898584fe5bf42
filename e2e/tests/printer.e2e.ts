import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { userInfo } from 'node:os';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { DemoBackend } from '../../demo/backend/server.mjs';
import type { AppHome, RunningApp } from '../support/app';
import { EscPosPrinter, holds } from '../support/escposPrinter';
import { click, present, screenshot, textOf, type, waitForSelector } from '../support/page';
import { ANA, AppPool, launchPaired, openTill, signIn, SLOW } from '../support/pairedShell';
import { testCa } from '../support/testCa';
import { openShift, receiptPhase, sell as sellAtTill } from '../support/till';

// Receipts without a dialog: pages to the cups-pdf queue (read back with pdftotext), ESC/POS to an emulated
// network printer, the drawer for cash, paper out at the till, and the printer section of the diagnostics screen.
const QUEUE = 'RECEIPT';
const asRoot = process.getuid?.() === 0;

let backend: DemoBackend;
let pdfDir = '';
const escpos = new EscPosPrinter();
const pool = new AppPool(() => backend);

beforeAll(async () => {
  if (asRoot) {
    // The PDFs land in the job owner's home (cups-pdf's "Out ${HOME}/PDF").
    execFileSync('bash', [path.resolve(import.meta.dirname, '../../scripts/test-printer.sh'), QUEUE], { stdio: 'pipe', timeout: 60000 });
    pdfDir = path.join(userInfo().homedir, 'PDF');
  }
  await escpos.start();
  backend = await new DemoBackend({ tls: testCa() }).start();
}, 90000);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  await escpos.stop();
  pool.removeHomes();
});

function value<T>(outcome: unknown): T {
  expect(outcome).toMatchObject({ ok: true });
  return (outcome as { value: T }).value;
}

function refusal(outcome: unknown): string {
  expect(outcome).toMatchObject({ ok: false });
  return (outcome as { error: string }).error;
}

/** The PDF cups-pdf wrote for `jobId`, once it is there, as text and page size in millimetres. */
async function printedPdf(app: RunningApp, jobId: number): Promise<{ text: string; widthMm: number }> {
  const file = await app.session.waitFor(
    async () => {
      if (!existsSync(pdfDir)) return undefined;
      const name = readdirSync(pdfDir).find((entry) => entry.endsWith(`job_${jobId}.pdf`));
      return name ? path.join(pdfDir, name) : undefined;
    },
    `the PDF of job ${jobId}`,
    SLOW,
  );
  // cups-pdf writes the file in place: wait until poppler reads it whole.
  const info = await app.session.waitFor(
    async () => {
      try {
        return execFileSync('pdfinfo', [file], { encoding: 'utf8', stdio: 'pipe' });
      } catch {
        return undefined;
      }
    },
    'a readable PDF',
    SLOW,
  );
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  return { text, widthMm: size ? (Number(size[1]) * 25.4) / 72 : 0 };
}

/** Newest job id cups knows of on the queue, for jobs that must not exist. */
function jobCount(): number {
  try {
    return execFileSync('lpstat', ['-W', 'all', '-o', QUEUE], { encoding: 'utf8' }).split('\n').filter(Boolean).length;
  } catch {
    return 0;
  }
}

async function loggedInTill(home: AppHome): Promise<RunningApp> {
  const app = await launchPaired(pool, backend, home);
  await signIn(app, ANA);
  await openTill(app);
  return app;
}

/** Sells two products with `payment` by keyboard and waits for the sale and its receipt's outcome. */
async function sell(app: RunningApp, payment: 'dinheiro' | 'cartao'): Promise<{ sale: string; receipt: string }> {
  const salesBefore = backend.requests.filter((request) => request.method === 'POST' && request.path.endsWith('/api/sales')).length;
  await openShift(app);
  await sellAtTill(app, ['1001', '3001'], payment);
  const phase = await receiptPhase(app);
  // The sale leaves through the outbox right after it is recorded.
  const salesPosted = () => backend.requests.filter((request) => request.method === 'POST' && request.path.endsWith('/api/sales')).length;
  await app.session.waitFor(async () => (salesPosted() >= salesBefore + 1 ? true : undefined), 'the sale delivered', SLOW);
  expect(salesPosted()).toBe(salesBefore + 1);
  return { sale: (await textOf(app, '[data-testid="caixa-sale-done"]')) ?? '', receipt: phase };
}

describe('printer commands', () => {
  test('bad input is refused with a clear error and prints nothing', async () => {
    const app = await pool.launch(pool.home());
    await app.session.waitFor(async () => ('ok' in (await app.invoke('app.name')) ? true : undefined), 'the bridge', SLOW);
    const jobsBefore = jobCount();
    const cases: [string, Record<string, unknown>, RegExp][] = [
      ['printer.state', { name: 'NAO-EXISTE' }, asRoot ? /^unknown-printer: Impressora desconhecida: NAO-EXISTE$/ : /^(unknown-printer|no-printer): /],
      ['printer.print_page', { printer: 'NAO-EXISTE', html: '<p>x</p>' }, /^(unknown-printer|no-printer): /],
      ['printer.print_raw', { data: [27, 64], target: { kind: 'device', path: '/etc/passwd' } }, /^invalid args: not a printer device/],
      ['printer.print_raw', { data: [27, 64], target: { kind: 'device', path: '/dev/null' } }, /^invalid args: not a printer device/],
      ['printer.print_raw', { data: [27, 64], target: { kind: 'network', host: '8.8.8.8' } }, /^invalid args: printer host not allowed: 8\.8\.8\.8/],
      ['printer.print_raw', { data: [27, 64], target: { kind: 'network', host: '127.0.0.1', port: 8443 } }, /^invalid args: printer port not allowed: 8443/],
      ['printer.print_raw', { data: new Array(256 * 1024 + 1).fill(65), target: { kind: 'network', host: '127.0.0.1' } }, /^invalid args: job larger than 256 KiB$/],
      ['printer.print_page', { printer: QUEUE, html: 'x'.repeat(1024 * 1024 + 1) }, /^invalid args: html document larger than 1 MiB$/],
      ['printer.print_page', { printer: QUEUE, html: '<p>x</p>', paper: { widthMm: 500 } }, /^invalid args: paper width out of range/],
      ['printer.open_drawer', {}, /^no-printer: Nenhuma impressora de recibos configurada neste terminal$/],
    ];
    for (const [command, args, error] of cases) {
      expect(refusal(await app.invokeUnchecked(command, args, 20000)), `${command} ${JSON.stringify(args).slice(0, 80)}`).toMatch(error);
    }
    expect(escpos.jobs()).toEqual([]);
    if (asRoot) {
      // A document that reaches outside itself while printing: refused before anything is sent.
      const remote = refusal(
        await app.invokeUnchecked('printer.print_page', { printer: QUEUE, html: `<p>Oi</p><img src="${backend.origin}/logo.png">` }, 30000),
      );
      expect(remote).toMatch(/^invalid args: the document loads content from outside itself \(https:\/\/localhost:\d+\/logo\.png\); nothing was printed$/);
      expect(backend.requests.some((request) => request.path === '/logo.png')).toBe(false);
      expect(jobCount()).toBe(jobsBefore);
    }
  }, SLOW * 3);

  test.skipIf(!asRoot)('lists the CUPS queue and prints a page silently on a 58 mm roll', async () => {
    const app = await pool.launch(pool.home());
    const list = value<{ service: string; printers: { name: string; acceptingJobs: boolean; media: unknown[] }[] }>(await app.invoke('printer.list', {}, 20000));
    expect(list.service).toBe('running');
    expect(list.printers.find((printer) => printer.name === QUEUE)).toMatchObject({ acceptingJobs: true });
    const printed = value<{ jobId: number; printer: string }>(
      await app.invokeUnchecked('printer.print_page', { printer: QUEUE, html: '<h1>Teste de página</h1><p>Pão de queijo</p>', paper: { widthMm: 58, lengthMm: 100 }, jobName: 'Teste 58' }, 40000),
    );
    expect(printed.printer).toBe(QUEUE);
    const pdf = await printedPdf(app, printed.jobId);
    expect(pdf.text).toContain('Pão de queijo');
    expect(pdf.widthMm).toBeCloseTo(58, 0);
  }, SLOW * 3);
});

describe('without the print service', () => {
  test('the printers list and a page print say clearly that there is no printer', async () => {
    // The app reaches CUPS through this address; nothing listens there.
    const saved = process.env.CUPS_SERVER;
    process.env.CUPS_SERVER = '/nonexistent/cups.sock';
    let app: RunningApp;
    try {
      app = await pool.launch(pool.home());
    } finally {
      if (saved === undefined) delete process.env.CUPS_SERVER;
      else process.env.CUPS_SERVER = saved;
    }
    const unavailable = 'Nenhuma impressora: o serviço de impressão (CUPS) não está em execução';
    expect(value(await app.invoke('printer.list', {}, 20000))).toEqual({ service: 'unavailable', message: unavailable, printers: [] });
    expect(refusal(await app.invokeUnchecked('printer.print_page', { printer: QUEUE, html: '<p>x</p>' }, 20000))).toBe(`no-printer: ${unavailable}`);
    expect(refusal(await app.invokeUnchecked('printer.state', { name: QUEUE }, 20000))).toBe(`no-printer: ${unavailable}`);
  }, SLOW * 2);
});

describe('the till', () => {
  test.skipIf(!asRoot)('a sale prints its receipt silently to the page printer on the chosen roll', async () => {
    const home = pool.home();
    const app = await loggedInTill(home);
    value(await app.invoke('printer.set_receipt_printer', { setting: { target: { kind: 'cups', name: QUEUE }, mode: 'page', paperWidthMm: 80 } }));
    const { sale, receipt } = await sell(app, 'cartao');
    expect(receipt).toBe('printed');
    const jobId = Number(
      await app.session.execute<string>(`return document.querySelector('[data-testid="caixa-receipt"]').getAttribute('data-receipt-job') ?? '';`),
    );
    expect(jobId).toBeGreaterThan(0);
    const pdf = await printedPdf(app, jobId);
    expect(pdf.text).toContain('Padaria Pão Dourado');
    expect(pdf.text).toMatch(/Pão francês|Pão de queijo|Café/);
    expect(pdf.text).toContain('R$ 6,00');
    expect(pdf.text).toContain(sale.replace(/^Venda (\S+).*$/, '$1'));
    expect(pdf.widthMm).toBeCloseTo(80, 0);
  }, SLOW * 4);

  test('ESC/POS: the receipt with the cut and, for cash, the drawer pulse; paper out keeps the sale and tells the operator; reprint', async () => {
    const home = pool.home();
    const app = await loggedInTill(home);
    value(await app.invoke('printer.set_receipt_printer', { setting: { target: { kind: 'network', host: '127.0.0.1', port: escpos.port }, mode: 'raw', paperWidthMm: 80 } }));

    const cash = await sell(app, 'dinheiro');
    expect(cash.receipt).toBe('printed');
    const cashJob = escpos.jobs().at(-1)!;
    expect(holds(cashJob, [0x1b, 0x40])).toBe(true); // initialise
    expect(holds(cashJob, Buffer.concat([Buffer.from('Padaria P'), Buffer.from([0x84]), Buffer.from('o Dourado')]))).toBe(true); // cp860 "ã"
    expect(holds(cashJob, 'R$ 6,00')).toBe(true);
    expect(holds(cashJob, [0x1d, 0x28, 0x6b])).toBe(true); // QR code
    expect(holds(cashJob, [0x1d, 0x56])).toBe(true); // cut
    expect(holds(cashJob, [0x1b, 0x70, 0x00])).toBe(true); // drawer pulse

    const card = await sell(app, 'cartao');
    expect(card.receipt).toBe('printed');
    expect(holds(escpos.jobs().at(-1)!, [0x1b, 0x70])).toBe(false);

    escpos.paperOut = true;
    const jobsBefore = escpos.jobs().length;
    const out = await sell(app, 'cartao');
    expect(out.receipt).toBe('failed');
    expect(await textOf(app, '[data-testid="caixa-receipt-message"]')).toBe('Impressora sem papel');
    expect(escpos.jobs().length).toBe(jobsBefore);
    await screenshot(app, 'printer-till-paper-out');

    escpos.paperOut = false;
    await click(app, 'caixa-receipt-reprint');
    await app.session.waitFor(
      async () => ((await app.session.execute<string>(`return document.querySelector('[data-testid="caixa-receipt"]').getAttribute('data-receipt-phase');`)) === 'printed' ? true : undefined),
      'the reprint',
      SLOW,
    );
    expect(escpos.jobs().length).toBe(jobsBefore + 1);
    expect(holds(escpos.jobs().at(-1)!, 'R$ 6,00')).toBe(true);
    expect(holds(escpos.jobs().at(-1)!, [0x1b, 0x70])).toBe(false);
  }, SLOW * 6);
});

describe('the printer section of the diagnostics screen', () => {
  test('lists the printers, chooses the receipt printer, prints a test receipt and opens the drawer', async () => {
    const home = pool.home();
    const app = await loggedInTill(home);
    await app.session.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'D', code: 'KeyD', ctrlKey: true, shiftKey: true, bubbles: true }));`);
    await app.session.waitFor(
      async () => ((await app.session.execute<string | null>(`return document.querySelector('[data-testid="printer-section"]')?.getAttribute('data-state') ?? null;`)) === 'ready' ? true : undefined),
      'the printer section',
      SLOW,
    );
    if (asRoot) expect(await present(app, `[data-testid="printer-list"] [data-printer="${QUEUE}"]`)).toBe(true);
    await app.session.execute(
      `const select = document.querySelector('[data-testid="printer-kind"]');
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'network');
       select.dispatchEvent(new Event('change', { bubbles: true }));`,
    );
    await waitForSelector(app, '[data-testid="printer-host"]', 'the network printer fields');
    await type(app, 'printer-host', '127.0.0.1');
    await type(app, 'printer-port', String(escpos.port));
    const feedback = async (what: string) =>
      app.session.waitFor(
        async () => {
          const shown = await app.session.execute<{ tone: string; text: string } | null>(
            `const el = document.querySelector('[data-testid="printer-feedback"]'); return el ? { tone: el.dataset.tone, text: el.textContent } : null;`,
          );
          return shown && shown.tone !== 'info' ? shown : undefined;
        },
        what,
        SLOW,
      );
    await click(app, 'printer-save');
    expect(await feedback('the saved setting')).toEqual({ tone: 'ok', text: 'Impressora de recibos salva.' });
    expect(value(await app.invoke('printer.receipt_printer'))).toEqual({ target: { kind: 'network', host: '127.0.0.1', port: escpos.port }, mode: 'raw', paperWidthMm: 80 });

    const before = escpos.jobs().length;
    await click(app, 'printer-test');
    expect(await feedback('the test receipt')).toEqual({ tone: 'ok', text: 'Recibo de teste impresso.' });
    expect(holds(escpos.jobs().at(-1)!, 'Teste de impress')).toBe(true);
    await click(app, 'printer-drawer');
    expect(await feedback('the drawer')).toEqual({ tone: 'ok', text: 'Gaveta acionada.' });
    expect(escpos.jobs().at(-1)).toEqual(Buffer.from([0x1b, 0x70, 0x00, 0x19, 0xfa]));
    expect(escpos.jobs().length).toBe(before + 2);
    await app.session.execute(`document.querySelector('[data-testid="printer-section"]').scrollIntoView();`);
    await screenshot(app, 'printer-diagnostics-section');
  }, SLOW * 4);
});
