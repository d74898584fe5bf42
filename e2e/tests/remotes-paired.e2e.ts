import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { DemoBackend } from '../../demo/backend/server.mjs';
import type { AppHome, RunningApp } from '../support/app';
import { here, present, screenshot, type, waitForSelector } from '../support/page';
import { AppPool, launchPaired, openTill, SLOW, waitForBoot } from '../support/pairedShell';
import { testCa } from '../support/testCa';
import { openShift, payByMouse } from '../support/till';

// The sample remotes inside the paired shell: the login module in the login
// screen, the till in its feature slot with the promotion library's banner,
// and the same screen again from the disk copy without the back end.

let backend: DemoBackend;
const pool = new AppPool(() => backend);

// Pairing by deep link carries the back end's own addresses: any port will do.
beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
}, 90000);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
});

// Set before the till screen first renders: was the library's banner already there when the till's slot appeared?
const WATCH_FIRST_TILL_FRAME = `
  window.__bannerWithFirstTill = undefined;
  new MutationObserver((changes, observer) => {
    if (!document.querySelector('[data-layout-section="main"] [data-feature-slot="caixa"], [data-layout-section="main"] [data-testid="remote-mfe-loading"]')) return;
    window.__bannerWithFirstTill = !!document.querySelector('[data-layout-section="main"] [data-testid="promo-banner"]');
    observer.disconnect();
  }).observe(document.documentElement, { childList: true, subtree: true });`;

async function loggedInTill(home: AppHome): Promise<RunningApp> {
  const app = await launchPaired(pool, backend, home);
  await waitForSelector(app, '[data-testid="login-root"]', 'the login module on the login screen');
  await app.session.execute(WATCH_FIRST_TILL_FRAME);
  // The operator can type at once.
  await app.session.waitFor(
    async () => (await app.session.execute<string | undefined>('return document.activeElement?.dataset.testid;')) === 'login-username' || undefined,
    'the focus on the user field',
    SLOW,
  );

  await type(app, 'login-username', 'bruno');
  await type(app, 'login-password', 'errada');
  await app.session.execute(`document.querySelector('[data-testid="login-submit"]').click();`);
  await waitForSelector(app, '[data-testid="login-error"]', 'the refused login');
  expect(await app.session.execute<string>(`return document.querySelector('[data-testid="login-error"]').textContent;`)).toBe('Usuário ou senha inválidos.');
  expect(await here(app)).toBe('/login');

  await type(app, 'login-password', '4321');
  // Enter in the password field submits, as in any login form.
  await app.session.sendKeys(await app.session.findElement('[data-testid="login-password"]'), '\uE007');
  await app.session.waitFor(async () => (!(await here(app)).startsWith('/login') ? true : undefined), 'the access gate letting the operator through', SLOW);
  // The till's own address, as the menu would open it.
  await openTill(app);
  return app;
}

describe('sample remotes in the paired shell', () => {
  test(
    "the operator's token is refreshed after the login screen is gone",
    async () => {
      // A short session: the shell refreshes at 80 % of it.
      backend.service.auth.setTokenTtl(40);
      try {
        const app = await loggedInTill(pool.home());
        const before = backend.service.auth.refreshCount();
        await app.session.waitFor(async () => (backend.service.auth.refreshCount() > before ? true : undefined), 'a token refresh', SLOW * 2);
        expect(await present(app, '[data-testid="login-root"]')).toBe(false);
        expect(await app.session.execute<string>('return document.querySelector(\'[data-testid="paired-app"]\').dataset.operator;')).toBe('authenticated');
        await pool.stop(app);
      } finally {
        backend.service.auth.setTokenTtl(8 * 60 * 60);
      }
    },
    SLOW * 5,
  );

  test(
    'the login module logs an operator in, the till mounts in its slot with the library banner on its first paint, and it all comes back offline from the disk copy',
    async () => {
      const home = pool.home();
      const app = await loggedInTill(home);
      expect(await app.session.execute<boolean | undefined>('return window.__bannerWithFirstTill;')).toBe(true);
      const reactVersions = await app.session.execute<number>(`
        const versions = new Set();
        for (const instance of globalThis.__FEDERATION__?.__INSTANCES__ ?? []) for (const v of Object.keys(instance.shareScopeMap?.default?.react ?? {})) versions.add(v);
        return versions.size;`);
      expect(reactVersions).toBe(1);
      await openShift(app);
      await app.session.execute(`document.querySelector('[data-testid="caixa-product-1001"]').click(); document.querySelector('[data-testid="caixa-product-3001"]').click();`);
      await app.session.waitFor(async () => (await app.session.execute<string>(`return document.querySelector('[data-testid="caixa-total"]').textContent;`)) === 'R$ 6,00' || undefined, 'the total', SLOW);
      await payByMouse(app);
      await waitForSelector(app, '[data-testid="caixa-sale-done"]', 'the sale recorded by the back end with the operator token');
      await screenshot(app, 'remotes-paired-till');
      await pool.stop(app);

      // The last test of the file: the back end stays down.
      await backend.stop();
      const offline = await pool.launch(home);
      await waitForBoot(offline);
      await offline.session.execute(`history.pushState({}, '', '/caixa'); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`);
      try {
        await waitForSelector(offline, '[data-layout-section="main"] [data-testid="caixa-products"]', 'the till from the disk copy');
      } catch (error) {
        const shown = await offline.session.execute<string>(`return location.pathname + ' | ' + document.body.innerText.slice(0, 600);`);
        throw new Error(`${String(error)}\n${shown}\n${offline.stdout.split('\n').slice(-30).join('\n')}`);
      }
      expect(await present(offline, '[data-layout-section="main"] [data-testid="promo-banner"]')).toBe(true);
      await screenshot(offline, 'remotes-paired-till-offline');
    },
    SLOW * 6,
  );
});
