import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { describe, expect, test } from 'vitest';

import type { RunningApp } from '../support/app';
import { operatorToken, pairedSuite, publish, SLOW, waitForBoot } from '../support/pairedShell';
import { go } from '../support/page';

// The tenant's chrome drawn from schema nodes in the real window: the menu's
// active links and groups, the permission-gated item, the account badge,
// markup a layout document must not inject, a broken menu contained, and a
// screenshot of the frame.
const SCREENSHOTS = path.resolve(import.meta.dirname, '../../build/artifacts/screenshots');

const { backend, pool } = pairedSuite();

const CASHIER = { sub: 'op-maria', name: 'Maria Souza', email: 'maria@padaria.example', permissions: ['pdv.venda'] };
const MANAGER = { sub: 'op-joao', name: 'João Pereira', email: 'joao@padaria.example', permissions: ['pdv.venda', 'pdv.gerencia'] };

function loginAs(app: RunningApp, operator: Record<string, unknown>): Promise<void> {
  const token = operatorToken({ ...operator, exp: Math.floor(Date.now() / 1000) + 3600 });
  return publish(app, 'shell.auth.session.set', { session: { accessToken: token } });
}

async function pairedApp(): Promise<RunningApp> {
  const app = await pool.launch(pool.home(), [backend().issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  await app.session.waitFor(() => app.session.execute<boolean>('return !!document.querySelector(\'[data-layout-section="main"]\');'), 'the frame', SLOW);
  return app;
}

/** The sidebar menu as the operator sees it: link texts with their targets and active flags, and the groups' open flags. */
function menuState(app: RunningApp) {
  return app.session.execute<{ links: Array<{ text: string; href: string; active: boolean }>; groups: Record<string, boolean>; text: string }>(`
    const side = document.querySelector('[data-layout-section="sidebar"]');
    if (!side) return { links: [], groups: {}, text: '' };
    return {
      links: [...side.querySelectorAll('a')].map((a) => ({ text: a.textContent.trim(), href: a.getAttribute('href'), active: a.getAttribute('aria-current') === 'page' })),
      groups: Object.fromEntries([...side.querySelectorAll('[data-disclosure]')].map((el) => [el.getAttribute('data-disclosure'), el.getAttribute('data-open') === 'true'])),
      text: side.textContent,
    };`);
}

const activeLinks = async (app: RunningApp) => (await menuState(app)).links.filter((link) => link.active).map((link) => `${link.text} ${link.href}`);

function clickFirst(app: RunningApp, selector: string): Promise<void> {
  return app.session.execute<void>('const el = document.querySelector(arguments[0]); if (!el) throw new Error("none: " + arguments[0]); el.click();', selector);
}

async function loggedIn(app: RunningApp, operator = CASHIER): Promise<void> {
  await loginAs(app, operator);
  await app.session.waitFor(async () => (await menuState(app)).links.length > 0, 'the menu after login', SLOW);
}

describe('the demo chrome', () => {
  test('active links, groups that open and close, the gated item for the manager only, the badge, and a screenshot', async () => {
    const app = await pairedApp();
    await loggedIn(app);
    await go(app, '/clientes');
    await app.session.waitFor(async () => ((await activeLinks(app)).length > 0 ? true : undefined), 'an active link', SLOW);
    expect(await activeLinks(app)).toEqual(['Clientes /clientes']);

    // The mfeId item reaches the screen that mounts the till module; the report is not for this operator.
    const state = await menuState(app);
    expect(state.groups).toEqual({ 'menu-group-cadastros': true, 'menu-group-suporte': false });
    expect(state.links.map((link) => link.href)).toEqual(['/caixa', '/clientes', '/produtos', '/produtos/novo']);
    expect(state.text).not.toContain('Fechamento do dia');

    // By prefix: a page under /caixa keeps the Caixa item lit.
    await go(app, '/caixa/extra');
    await app.session.waitFor(async () => ((await activeLinks(app)).includes('Caixa /caixa') ? true : undefined), 'Caixa active by prefix', SLOW);

    // Clicking a menu link navigates inside the window.
    await clickFirst(app, '[data-layout-section="sidebar"] a[href="/produtos/novo"]');
    await app.session.waitFor(async () => ((await app.session.execute<string>('return location.pathname;')) === '/produtos/novo' ? true : undefined), 'the menu navigation', SLOW);
    // The catalogue's item stays lit by prefix on its new-product screen.
    expect(await activeLinks(app)).toEqual(['Produtos /produtos', 'Novo produto /produtos/novo']);

    await clickFirst(app, '[data-disclosure="menu-group-suporte"] > button');
    await app.session.waitFor(async () => ((await menuState(app)).groups['menu-group-suporte'] ? true : undefined), 'the support group open', SLOW);
    expect((await menuState(app)).links.map((link) => link.href)).toContain('/ajuda/inicio');
    await clickFirst(app, '[data-disclosure="menu-group-cadastros"] > button');
    await app.session.waitFor(async () => ((await menuState(app)).groups['menu-group-cadastros'] === false ? true : undefined), 'the registers group closed', SLOW);
    expect((await menuState(app)).links.map((link) => link.href)).not.toContain('/produtos/novo');

    const badge = await app.session.execute<string | null>('return document.querySelector(\'[data-layout-section="topBar"] [aria-haspopup="menu"]\')?.getAttribute("aria-label") ?? null;');
    expect(badge).toBe('Conta de Maria Souza');
    const header = await app.session.execute<string>('return document.querySelector(\'[data-layout-section="header"] h1\')?.textContent ?? "";');
    expect(header).toBe('Novo produto');
    const support = await app.session.execute<string[]>('const a = document.querySelector(\'[data-link="external"]\'); return a ? [a.getAttribute("target"), a.getAttribute("rel")] : [];');
    expect(support).toEqual(['_blank', 'noopener noreferrer']);

    // A second operator with the manager's permission sees the daily report.
    await loginAs(app, MANAGER);
    await app.session.waitFor(async () => ((await menuState(app)).text.includes('Fechamento do dia') ? true : undefined), 'the gated item for the manager', SLOW);
    await app.session.waitFor(
      () => app.session.execute<boolean>('return document.querySelector(\'[aria-label="Conta de João Pereira"]\') !== null;'),
      'the manager on the badge',
      SLOW,
    );
    await clickFirst(app, '[data-layout-section="sidebar"] a[href="/relatorios/dia"]');
    await app.session.waitFor(async () => ((await activeLinks(app)).includes('Fechamento do dia /relatorios/dia') ? true : undefined), 'the report active', SLOW);

    await loginAs(app, CASHIER);
    await app.session.waitFor(async () => (!(await menuState(app)).text.includes('Fechamento do dia') ? true : undefined), 'the gated item gone again', SLOW);

    await go(app, '/clientes');
    await app.session.setWindowRect({ width: 1280, height: 800 });
    await app.session.waitFor(async () => (await app.session.execute<number>('return window.innerWidth;')) === 1280, 'width 1280', SLOW);
    await clickFirst(app, '[data-disclosure="menu-group-cadastros"] > button');
    await app.session.waitFor(async () => ((await menuState(app)).groups['menu-group-cadastros'] ? true : undefined), 'the registers group open', SLOW);
    mkdirSync(SCREENSHOTS, { recursive: true });
    writeFileSync(path.join(SCREENSHOTS, 'schema-chrome-clientes-1280x800.png'), await app.session.screenshot());
  }, 240_000);
});

describe('layout documents that break the rules', () => {
  test('script, handlers and raw markup render nothing executable; exact and prefix links', async () => {
    const layout = backend().service.config.defaultLayout() as { shells: { desktop: { landscape: { header: { slots: unknown[] } } } } };
    layout.shells.desktop.landscape.header.slots.push({
      component: 'e2e-hostil',
      variant: 'default',
      props: {
        nodes: [
          { as: 'script', text: 'window.__chromeMarker = "script"' },
          { type: 'text', as: 'script', text: 'window.__chromeMarker = "text-script"' },
          { as: 'button', attrs: { id: 'e2e-onclick', onclick: 'window.__chromeMarker = "onclick"' }, text: 'Clique' },
          { as: 'img', attrs: { id: 'e2e-onerror', src: '/nao-existe.png', onerror: 'window.__chromeMarker = "onerror"' } },
          { attrs: { id: 'e2e-html', dangerouslySetInnerHTML: { __html: '<img src="/x.png" onerror="window.__chromeMarker = \'html\'">' } }, text: 'sem marcação' },
          { type: 'link', path: 'javascript:window.__chromeMarker = "href"', label: 'e2e-js-link' },
          { type: 'link', path: '/produtos', label: 'e2e-prefixo' },
          { type: 'link', path: '/produtos', label: 'e2e-exato', exact: true },
        ],
      },
    });
    backend().service.config.setLayout(layout);
    try {
      const app = await pairedApp();
      await loggedIn(app);
      await go(app, '/produtos/novo');
      await app.session.waitFor(() => app.session.execute<boolean>('return !!document.getElementById("e2e-onerror");'), 'the hostile nodes', SLOW);
      await clickFirst(app, '#e2e-onclick');
      await app.session.execute<void>('const el = [...document.querySelectorAll("span")].find((s) => s.textContent === "e2e-js-link"); el && el.click();');
      // The image has finished failing to load, so an onerror would have run by now.
      await app.session.waitFor(() => app.session.execute<boolean>('return document.getElementById("e2e-onerror").complete;'), 'the broken image settled', SLOW);
      const result = await app.session.execute<{ marker: unknown; scripts: number; html: string; links: Array<[string, string | null]> }>(`
        const header = document.querySelector('[data-layout-section="header"]');
        return {
          marker: window.__chromeMarker ?? null,
          scripts: header.querySelectorAll('script').length,
          html: document.getElementById('e2e-html').innerHTML,
          links: [...header.querySelectorAll('a')].map((a) => [a.textContent, a.getAttribute('aria-current')]),
        };`);
      expect(result).toEqual({
        marker: null,
        scripts: 0,
        html: 'sem marcação',
        links: [
          ['e2e-prefixo', 'page'],
          ['e2e-exato', null],
        ],
      });
    } finally {
      backend().service.config.setLayout(null);
    }
  }, 120_000);

  test('a broken menu description leaves the rest of the frame working, with the reason in the log', async () => {
    const layout = backend().service.config.defaultLayout() as {
      shells: { desktop: { landscape: { sidebar: { slots: Array<{ props: { icons: Record<string, unknown> } }> } } } };
    };
    layout.shells.desktop.landscape.sidebar.slots[0]!.props.icons = {};
    backend().service.config.setLayout(layout);
    try {
      const app = await pairedApp();
      await loginAs(app, CASHIER);
      await app.session.waitFor(
        () => app.session.execute<boolean>('return !!document.querySelector(\'[data-layout-section="sidebar"] [data-slot-error]\');'),
        'the contained menu',
        SLOW,
      );
      await app.session.waitFor(
        async () => app.stdout.includes('[shell-desktop] slot "backoffice-menu::default" falhou e foi isolado: backoffice-menu: icons.groupChevron is required and must be a non-empty string.'),
        'the menu log line',
        SLOW,
      );
      await go(app, '/clientes');
      await app.session.waitFor(
        () => app.session.execute<boolean>('return document.querySelector(\'[data-layout-section="header"] h1\')?.textContent === "Clientes";'),
        'the header of the next screen',
        SLOW,
      );
      const badge = await app.session.execute<boolean>('return !!document.querySelector(\'[aria-label="Conta de Maria Souza"]\');');
      expect(badge).toBe(true);
    } finally {
      backend().service.config.setLayout(null);
    }
  }, 120_000);
});
