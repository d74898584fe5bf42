import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, onTestFailed, test } from 'vitest';

import type { DemoBackend } from '../../demo/backend/server.mjs';
import type { RunningApp } from '../support/app';
import { AppPool, SLOW, startOnPairingPort, waitForBoot } from '../support/pairedShell';
import { currentScreenshot } from '../support/screenshot';

// The bakery's products screens in the real window, drawn by the functional
// slots from the "produtos" configuration: the catalogue, a new product
// refused and then accepted, and a product's price changed. The manager logs
// in through the login module: only her session may change the catalogue.
const SCREENSHOTS = path.resolve(import.meta.dirname, '../../build/artifacts/screenshots');

let backend: DemoBackend;
const pool = new AppPool(() => backend);
const products = () => backend.service.products;

beforeAll(async () => {
  backend = await startOnPairingPort();
}, 90000);
afterEach(() => {
  products().reset();
});
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
});

const here = (app: RunningApp) => app.session.execute<string>('return location.pathname;');
const exists = (app: RunningApp, selector: string) => app.session.execute<boolean>('return !!document.querySelector(arguments[0]);', selector);
const valueOf = (app: RunningApp, selector: string) => app.session.execute<string | null>('return document.querySelector(arguments[0])?.value ?? null;', selector);
const click = (app: RunningApp, selector: string) => app.session.execute<void>('document.querySelector(arguments[0]).click();', selector);

function waitFor(app: RunningApp, check: () => Promise<boolean>, what: string): Promise<true> {
  return app.session.waitFor(async () => ((await check()) ? (true as const) : undefined), what, SLOW);
}

function go(app: RunningApp, url: string): Promise<void> {
  return app.session.execute<void>(`history.pushState({}, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`, url);
}

async function type(app: RunningApp, testId: string, text: string): Promise<void> {
  await app.session.sendKeys(await app.session.findElement(`[data-testid="${testId}"]`), text);
}

/** Replaces a field's text as a paste would. */
function setText(app: RunningApp, testId: string, text: string): Promise<void> {
  return app.session.execute<void>(
    `const el = document.querySelector('[data-testid="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[1]);
     el.dispatchEvent(new Event('input', { bubbles: true }));`,
    testId,
    text,
  );
}

function choose(app: RunningApp, testId: string, value: string): Promise<void> {
  return app.session.execute<void>(
    `const el = document.querySelector('[data-testid="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(el, arguments[1]);
     el.dispatchEvent(new Event('change', { bubbles: true }));`,
    testId,
    value,
  );
}

/** Every toast shown from now on, kept after it fades. */
function watchToasts(app: RunningApp): Promise<void> {
  return app.session.execute<void>(`
    window.__e2eToasts = [];
    new MutationObserver((changes) => {
      for (const change of changes) for (const node of change.addedNodes) {
        if (!(node instanceof HTMLElement)) continue;
        const found = node.matches('[data-testid^="shell-toast-"][role="status"]') ? [node] : [...node.querySelectorAll('[data-testid^="shell-toast-"][role="status"]')];
        for (const toast of found) window.__e2eToasts.push(toast.textContent);
      }
    }).observe(document.body, { childList: true, subtree: true });`);
}
const toasts = (app: RunningApp) => app.session.execute<string[]>('return window.__e2eToasts;');

async function screenshot(app: RunningApp, name: string, width: number, height: number): Promise<void> {
  await app.session.setWindowRect({ width, height });
  await waitFor(app, async () => (await app.session.execute<number>('return window.innerWidth;')) === width, `width ${width}`);
  mkdirSync(SCREENSHOTS, { recursive: true });
  writeFileSync(path.join(SCREENSHOTS, `${name}-${width}x${height}.png`), await currentScreenshot(app.session, SLOW));
}

async function managerApp(): Promise<RunningApp> {
  const app = await pool.launch(pool.home(), [backend.issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  onTestFailed(async ({ task }) => {
    const name = task.name.replace(/[^a-z0-9]+/gi, '-').slice(0, 40);
    mkdirSync(SCREENSHOTS, { recursive: true });
    writeFileSync(path.join(SCREENSHOTS, `failed-${name}.png`), await app.session.screenshot());
    const page = await app.session.execute<string>('return location.pathname + "\\n" + document.body.innerText;');
    writeFileSync(path.join(SCREENSHOTS, `failed-${name}.txt`), `${page}\n\n${app.stdout.slice(-20000)}`);
  });
  await waitFor(app, () => exists(app, '[data-testid="login-username"]'), 'the login module');
  await type(app, 'login-username', 'ana');
  await type(app, 'login-password', '1234');
  await click(app, '[data-testid="login-submit"]');
  await waitFor(app, async () => !(await here(app)).startsWith('/login'), 'the manager past the login screen');
  await watchToasts(app);
  return app;
}

const rowText = (app: RunningApp, code: string) =>
  app.session.execute<string | null>('return document.querySelector(\'[data-testid="functional-list-row"][data-id="\' + arguments[0] + \'"]\')?.innerText ?? null;', code);

describe('the products screens', () => {
  test('the catalogue, a new product refused for its barcode then saved, and a price changed on its record', async () => {
    const app = await managerApp();
    await go(app, '/produtos');
    await waitFor(app, async () => (await rowText(app, '5003')) !== null, 'the catalogue');
    expect(await rowText(app, '5003')).toMatch(/Queijo minas[\s\S]*Frios[\s\S]*Quilo \(kg\)[\s\S]*49,90[\s\S]*7891234050038/);
    await screenshot(app, 'products-list', 1280, 800);
    await screenshot(app, 'products-list', 1024, 768);

    await click(app, '[data-testid="functional-list-create"]');
    await waitFor(app, async () => (await here(app)) === '/produtos/novo', 'the new product screen');
    await waitFor(app, () => exists(app, '[data-testid="functional-form-create"]'), 'the new product form');
    await type(app, 'field-code', '6001');
    await type(app, 'field-name', 'Broa de milho');
    // The check digit of 789123406001 is 3.
    await type(app, 'field-barcode', '7891234060014');
    await choose(app, 'field-category', 'Pães');
    await type(app, 'field-price', '450');
    await waitFor(app, async () => (await valueOf(app, '[data-testid="field-price"]')) === '4,50', 'the price as typed at a till');
    await screenshot(app, 'product-new', 1280, 800);
    await click(app, '[data-testid="functional-form-submit"]');
    await waitFor(app, async () => (await toasts(app)).some((text) => text.includes('Código de barras: dígito verificador do EAN-13 inválido')), 'the refusal');
    expect(products().products.some((product) => product.code === '6001')).toBe(false);

    await setText(app, 'field-barcode', '7891234060013');
    await click(app, '[data-testid="functional-form-submit"]');
    await waitFor(app, async () => (await here(app)) === '/produtos', 'the return to the catalogue');
    await waitFor(app, async () => (await toasts(app)).some((text) => text.includes('Produto cadastrado.')), 'the success toast');
    expect(products().products.find((product) => product.code === '6001')).toEqual({
      code: '6001',
      barcode: '7891234060013',
      name: 'Broa de milho',
      category: 'Pães',
      unit: 'un',
      priceCents: 450,
      active: true,
    });
    await waitFor(app, async () => (await rowText(app, '6001')) !== null, 'the new product listed');

    await click(app, '[data-testid="functional-list-row"][data-id="6001"]');
    await waitFor(app, async () => (await here(app)) === '/produtos/6001', "the product's record");
    await waitFor(app, async () => (await valueOf(app, '[data-testid="field-name"]')) === 'Broa de milho', 'the record in the form');
    await setText(app, 'field-price', '');
    await type(app, 'field-price', '490');
    await waitFor(app, async () => (await valueOf(app, '[data-testid="field-price"]')) === '4,90', 'the new price');
    await click(app, '[data-testid="functional-form-submit"]');
    await waitFor(app, async () => (await toasts(app)).some((text) => text.includes('Produto atualizado.')), 'the saved record');
    expect(products().products.find((product) => product.code === '6001')?.priceCents).toBe(490);
  }, 240_000);
});
