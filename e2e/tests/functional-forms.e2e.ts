import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, onTestFailed, test } from 'vitest';

import type { DemoAssetsService, DemoBackend, DemoCustomersService } from '../../demo/backend/server.mjs';
import type { AppHome, RunningApp } from '../support/app';
import { AppPool, login, SLOW, startOnPairingPort, waitForBoot } from '../support/pairedShell';
import { go, SCREENSHOTS, waitUntil } from '../support/page';
import { currentScreenshot } from '../support/screenshot';

// The demo tenant's customers screens in the real window, drawn by the
// functional slots: the list, a new customer's form, a customer's contacts
// and attachment, and the list's cache across a restart.
/** A CPF with its two check digits. */
function cpfFrom(base9: string): string {
  const digits = base9.split('').map(Number);
  for (const length of [9, 10]) {
    const sum = digits.slice(0, length).reduce((total, digit, index) => total + digit * (length + 1 - index), 0);
    const rest = (sum * 10) % 11;
    digits.push(rest === 10 ? 0 : rest);
  }
  return digits.join('');
}


let backend: DemoBackend;
const pool = new AppPool(() => backend);
const customers = (): DemoCustomersService => backend.service.customers;
const assets = (): DemoAssetsService => backend.service.assets;

beforeAll(async () => {
  backend = await startOnPairingPort();
}, 90000);
afterEach(() => {
  customers().reset();
  assets().answerUploadsWithoutId(false);
});
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
});

async function signedInApp(home: AppHome = pool.home()): Promise<RunningApp> {
  const app = await pool.launch(home, [backend.issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  await app.session.waitFor(() => app.session.execute<boolean>('return !!document.querySelector(\'[data-layout-section="main"]\');'), 'the frame', SLOW);
  await login(app);
  await app.session.waitFor(async () => !(await here(app)).startsWith('/login'), 'the return after login', SLOW);
  await watchToasts(app);
  onTestFailed(async ({ task }) => {
    // What the window showed when the scenario failed, beside the test's own screenshots.
    const name = task.name.replace(/[^a-z0-9]+/gi, '-').slice(0, 40);
    mkdirSync(SCREENSHOTS, { recursive: true });
    writeFileSync(path.join(SCREENSHOTS, `failed-${name}.png`), await app.session.screenshot());
    const page = await app.session.execute<string>('return location.pathname + "\\n" + document.body.innerText;');
    writeFileSync(path.join(SCREENSHOTS, `failed-${name}.txt`), `${page}\n\n${app.stdout.slice(-20000)}`);
  });
  return app;
}

const here = (app: RunningApp) => app.session.execute<string>('return location.pathname + location.search;');

/** Every toast the page shows from now on, kept even after it fades. */
function watchToasts(app: RunningApp): Promise<void> {
  return app.session.execute<void>(`
    window.__e2eToasts = [];
    new MutationObserver((changes) => {
      for (const change of changes) for (const node of change.addedNodes) {
        if (!(node instanceof HTMLElement)) continue;
        const toasts = node.matches('[data-testid^="shell-toast-"][role="status"]') ? [node] : [...node.querySelectorAll('[data-testid^="shell-toast-"][role="status"]')];
        for (const toast of toasts) window.__e2eToasts.push({ level: toast.getAttribute('data-testid'), text: toast.textContent });
      }
    }).observe(document.body, { childList: true, subtree: true });`);
}

const toasts = (app: RunningApp) => app.session.execute<Array<{ level: string; text: string }>>('return window.__e2eToasts;');

const exists = (app: RunningApp, selector: string) => app.session.execute<boolean>('return !!document.querySelector(arguments[0]);', selector);

function waitForSelector(app: RunningApp, selector: string): Promise<true> {
  return app.session.waitFor(async () => ((await exists(app, selector)) ? (true as const) : undefined), selector, SLOW);
}

const textOf = (app: RunningApp, selector: string) =>
  app.session.execute<string | null>('return document.querySelector(arguments[0])?.textContent ?? null;', selector);
const valueOf = (app: RunningApp, selector: string) =>
  app.session.execute<string | null>('return document.querySelector(arguments[0])?.value ?? null;', selector);

function waitForText(app: RunningApp, selector: string, expected: string): Promise<true> {
  return app.session.waitFor(async () => ((await textOf(app, selector)) === expected ? (true as const) : undefined), `"${expected}" in ${selector}`, SLOW);
}

/** Types into a field as the operator would, key by key. */
async function type(app: RunningApp, testId: string, text: string): Promise<void> {
  const element = await app.session.findElement(`[data-testid="${testId}"]`);
  await app.session.sendKeys(element, text);
}

/** Chooses an option of a select as a change of the element. */
function choose(app: RunningApp, testId: string, value: string): Promise<void> {
  return app.session.execute<void>(
    `const el = document.querySelector('[data-testid="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(el, arguments[1]);
     el.dispatchEvent(new Event('change', { bubbles: true }));`,
    testId,
    value,
  );
}

const click = (app: RunningApp, selector: string) =>
  app.session.execute<void>('document.querySelector(arguments[0]).click();', selector);

const requestsTo = (method: string, pathPart: string) =>
  backend.requests.filter((request) => request.method === method && request.path.includes(pathPart));

async function screenshot(app: RunningApp, name: string): Promise<void> {
  await app.session.setWindowRect({ width: 1280, height: 800 });
  await app.session.waitFor(async () => (await app.session.execute<number>('return window.innerWidth;')) === 1280, 'width 1280', SLOW);
  mkdirSync(SCREENSHOTS, { recursive: true });
  writeFileSync(path.join(SCREENSHOTS, `${name}-1280x800.png`), await currentScreenshot(app.session, SLOW));
}

describe('a new customer', () => {
  test('validation, masks, uniqueness, one notification per refusal, one record per double click, toast and redirect', async () => {
    const app = await signedInApp();
    await go(app, '/clientes/novo');
    await waitForSelector(app, '[data-testid="functional-form-create"]');
    await screenshot(app, 'customer-form');

    // Hidden for a person: neither validated nor sent.
    expect(await exists(app, '[data-testid="field-tradeName"]')).toBe(false);
    await type(app, 'field-creditLimit', '0012');
    await waitUntil(app, async () => (await valueOf(app, '[data-testid="field-creditLimit"]')) === '0,12', 'the cash-register mask');

    // A document already registered: the check answers after the pause in typing.
    const taken = customers().customers[0]!.document;
    await type(app, 'field-name', 'Clara Nunes');
    await type(app, 'field-document', taken);
    await click(app, '[data-testid="functional-form-submit"]');
    await waitForText(app, '[data-testid="field-error-document"]', 'CPF/CNPJ já cadastrado');

    // A document the back end refuses twice: one notification.
    const invalid = '11111111111';
    await app.session.execute<void>(
      `const el = document.querySelector('[data-testid="field-document"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[0]);
       el.dispatchEvent(new Event('input', { bubbles: true }));`,
      invalid,
    );
    await app.session.waitFor(async () => !(await exists(app, '[data-testid="field-error-document"]')), 'the conflict to clear', SLOW);
    const postsBefore = requestsTo('POST', '/customers').length;
    // The press above may have beaten the check to the back end, whose own refusal is then a toast of its own.
    const toastsBefore = (await toasts(app)).length;
    const errorToasts = async () => (await toasts(app)).slice(toastsBefore).filter((t) => t.level === 'shell-toast-error');
    for (const attempt of [1, 2]) {
      await click(app, '[data-testid="functional-form-submit"]');
      await app.session.waitFor(async () => requestsTo('POST', '/customers').length === postsBefore + attempt, `refusal ${attempt}`, SLOW);
      await waitUntil(app, () => app.session.execute<boolean>('return !document.querySelector(\'[data-testid="functional-form-submit"]\').disabled;'), 'the form to be idle again');
    }
    await waitUntil(app, async () => (await errorToasts()).length > 0, 'the error toast');
    const refusals = await errorToasts();
    expect(refusals).toHaveLength(1);
    expect(refusals[0]!.text).toContain('cpf: inválido');

    // A valid document, a number typed as text, and a double click.
    const fresh = cpfFrom('321654987');
    await app.session.execute<void>(
      `const el = document.querySelector('[data-testid="field-document"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[0]);
       el.dispatchEvent(new Event('input', { bubbles: true }));`,
      fresh,
    );
    await type(app, 'field-loyaltyPoints', '25000');
    const before = requestsTo('POST', '/customers').length;
    await app.session.execute<void>(`const b = document.querySelector('[data-testid="functional-form-submit"]'); b.click(); b.click();`);
    await app.session.waitFor(async () => (await here(app)) === '/clientes', 'the redirect to the list', SLOW);
    await app.session.waitFor(async () => (await toasts(app)).some((t) => t.text.includes('Cliente cadastrado.')), 'the success toast', SLOW);

    const created = requestsTo('POST', '/customers').slice(before);
    expect(created).toHaveLength(1);
    const body = created[0]!.body as Record<string, unknown>;
    expect(body.loyaltyPoints).toBe(25000);
    expect(body.creditLimit).toBe(0.12);
    expect(body).not.toHaveProperty('tradeName');
    expect(body).not.toHaveProperty('subdomain');
    expect(customers().customers.filter((c) => c.name === 'Clara Nunes')).toHaveLength(1);
  }, 240_000);
});

describe("a customer's record", () => {
  test('contacts change in order, a refusal stops the rest and keeps the pending edits; uploads refuse big files and answers without id', async () => {
    const target = customers().customers.find((c) => c.partyType === 'person')!;
    const id = target.id;
    const app = await signedInApp();
    await go(app, `/clientes/${id}`);
    await waitForSelector(app, '[data-testid="embedded-contacts"]');
    await waitUntil(app, async () => (await valueOf(app, '[data-testid="field-name"]')) === target.name, 'the record in the form');

    // The seeded person has an e-mail and a mobile; the documents list shows the RG beside them.
    await waitForSelector(app, '[data-testid="embedded-contacts-row-mobile"]');
    await waitForSelector(app, '[data-testid="embedded-documents-row-rg"]');

    // Add a landline: saved on its own.
    await choose(app, 'embedded-contacts-new-type', 'phone');
    await type(app, 'embedded-contacts-new-value', '(11) 3333-4444');
    await click(app, '[data-testid="embedded-contacts"] [aria-label="Adicionar item"]');
    await waitForText(app, '[data-testid="embedded-contacts-save"]', 'Salvar contatos (1)');
    await screenshot(app, 'customer-contacts');
    await click(app, '[data-testid="embedded-contacts-save"]');
    await app.session.waitFor(async () => !(await exists(app, '[data-testid="embedded-contacts-save"]')), 'the saved contacts', SLOW);
    expect(customers().customers.find((c) => c.id === id)!.contacts).toEqual([...target.contacts, { typeCode: 'phone', value: '(11) 3333-4444' }]);

    // Remove the e-mail, change the landline (refused once), add WhatsApp.
    customers().refuseNextContactChange('PUT');
    const mark = backend.requests.length;
    await click(app, '[data-testid="embedded-contacts"] [aria-label="Remover E-mail"]');
    await app.session.execute<void>(
      `const el = document.querySelector('[data-testid="embedded-contacts-value-phone"]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[0]);
       el.dispatchEvent(new Event('input', { bubbles: true }));`,
      '(11) 5555-6666',
    );
    await choose(app, 'embedded-contacts-new-type', 'whatsapp');
    await type(app, 'embedded-contacts-new-value', '11999998888');
    await click(app, '[data-testid="embedded-contacts"] [aria-label="Adicionar item"]');
    await waitForText(app, '[data-testid="embedded-contacts-save"]', 'Salvar contatos (3)');
    await click(app, '[data-testid="embedded-contacts-save"]');
    await waitForText(app, '[data-testid="embedded-contacts-save"]', 'Salvar contatos (2)');
    const changes = backend.requests
      .slice(mark)
      .filter((r) => r.path.includes('/contacts'))
      .map((r) => `${r.method} ${r.path.replace(/.*\/contacts/, '/contacts')}`);
    expect(changes).toEqual(['DELETE /contacts/email', 'PUT /contacts/phone']);
    expect(await valueOf(app, '[data-testid="embedded-contacts-value-phone"]')).toBe('(11) 5555-6666');
    expect(await exists(app, '[data-testid="embedded-contacts-row-whatsapp"]')).toBe(true);
    expect(await exists(app, '[data-testid="embedded-contacts-row-email"]')).toBe(false);
    expect(customers().customers.find((c) => c.id === id)!.contacts).toEqual([
      target.contacts.find((c) => c.typeCode === 'mobile'),
      { typeCode: 'phone', value: '(11) 3333-4444' },
    ]);

    // Uploads: above the field's limit nothing is sent; an answer without an id is a failure.
    const pickFile = (size: number) =>
      app.session.execute<void>(
        `const input = document.querySelector('[data-testid="field-row-attachment"] input[type=file]');
         const transfer = new DataTransfer();
         transfer.items.add(new File([new Uint8Array(arguments[0])], 'ficha.pdf', { type: 'application/pdf' }));
         input.files = transfer.files;
         input.dispatchEvent(new Event('change', { bubbles: true }));`,
        size,
      );
    const uploadsBefore = requestsTo('POST', '/asset/v1/assets').length;
    await pickFile(600 * 1024);
    await waitForText(app, '[data-testid="field-attachment-error"]', 'Arquivo maior que o limite de 512 KB — escolha um arquivo menor.');
    expect(requestsTo('POST', '/asset/v1/assets')).toHaveLength(uploadsBefore);
    assets().answerUploadsWithoutId(true);
    await pickFile(2048);
    await waitForText(app, '[data-testid="field-attachment-error"]', 'Falha no upload — tente novamente.');
    expect(requestsTo('POST', '/asset/v1/assets')).toHaveLength(uploadsBefore + 1);
  }, 240_000);
});

describe('the customers list in the window', () => {
  test('loads, selects through get, shows the cached list with the back end down, and empties on 403', async () => {
    const home = pool.home();
    let app = await signedInApp(home);
    await go(app, '/clientes');
    await app.session.waitFor(async () => (await app.session.execute<number>('return document.querySelectorAll(\'[data-testid="functional-list-row"]\').length;')) > 0, 'the rows', SLOW);
    const shown = await app.session.execute<number>('return document.querySelectorAll(\'[data-testid="functional-list-row"]\').length;');
    expect(shown).toBe(customers().customers.length);

    // A record opened before the list arrives comes through get.
    customers().setListDelay(4000);
    const target = customers().customers[2]!;
    const gets = requestsTo('GET', `/customers/${target.id}`).length;
    await go(app, `/clientes/${target.id}`);
    await waitUntil(app, async () => (await valueOf(app, '[data-testid="field-name"]')) === target.name, 'the record through get');
    expect(requestsTo('GET', `/customers/${target.id}`).length).toBeGreaterThan(gets);
    customers().setListDelay(0);

    // A restart with the back end down: the cached list, no error.
    await pool.stop(app);
    customers().failWith(503);
    app = await signedInApp(home);
    await go(app, '/clientes');
    await app.session.waitFor(async () => (await app.session.execute<number>('return document.querySelectorAll(\'[data-testid="functional-list-row"]\').length;')) === shown, 'the cached rows', SLOW);
    await app.session.waitFor(async () => requestsTo('GET', '/customers').length > 0 && (await textOf(app, '[data-testid="functional-list"]')) !== null, 'the revalidation', SLOW);
    expect(await exists(app, '[data-testid="functional-list"] [role="alert"]')).toBe(false);

    // A profile that may not list: empty.
    customers().failWith(null);
    customers().restrictOperator('op-maria');
    await go(app, '/caixa');
    await go(app, '/clientes');
    await app.session.waitFor(async () => (await app.session.execute<number>('return document.querySelectorAll(\'[data-testid="functional-list-row"]\').length;')) === 0, 'the emptied list', SLOW);
  }, 240_000);
});
