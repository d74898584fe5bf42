import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { describe, expect, test } from 'vitest';

import { nativeWindowTitles, type RunningApp } from '../support/app';
import { login, pairedSuite, SLOW, waitForBoot } from '../support/pairedShell';
import { go } from '../support/page';

// The tenant's frame in the real window: the access gate, screen matching,
// window titles, region overrides, the sticky top bar, contained failures,
// and screenshots of the demo frame.
const SCREENSHOTS = path.resolve(import.meta.dirname, '../../build/artifacts/screenshots');

const { backend, pool } = pairedSuite();

async function pairedApp(): Promise<RunningApp> {
  const app = await pool.launch(pool.home(), [backend().issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  await app.session.waitFor(() => app.session.execute<boolean>('return !!document.querySelector(\'[data-layout-section="main"]\');'), 'the frame', SLOW);
  return app;
}

const here = (app: RunningApp) => app.session.execute<string>('return location.pathname + location.search;');

function waitForUrl(app: RunningApp, predicate: (url: string) => boolean, what: string): Promise<string> {
  return app.session.waitFor(async () => {
    const url = await here(app);
    return predicate(url) ? url : undefined;
  }, what, SLOW);
}

/** The frame as the test reads it: sections shown, main's text, the window title. */
function frameState(app: RunningApp) {
  return app.session.execute<{ sections: string[]; main: string; title: string; standIns: string[] }>(`
    const sections = [...document.querySelectorAll('[data-layout-section]')].map((el) => el.getAttribute('data-layout-section'));
    const main = document.querySelector('[data-layout-section="main"]');
    return {
      sections,
      main: main ? main.textContent : '',
      title: document.title,
      standIns: main ? [...main.querySelectorAll('[data-missing-slot]')].map((el) => el.getAttribute('data-missing-slot')) : [],
    };`);
}

function waitForTitle(app: RunningApp, title: string): Promise<unknown> {
  return app.session.waitFor(async () => nativeWindowTitles().includes(title), `the native title "${title}"`, SLOW);
}

describe('access gate', () => {
  test('an anonymous deep URL goes to login with return_to and back after a login; unsafe return_to goes to the post-login path', async () => {
    const app = await pairedApp();
    await go(app, '/produtos/123?aba=estoque');
    expect(await waitForUrl(app, (url) => url.startsWith('/login'), 'the login redirect')).toBe(
      `/login?return_to=${encodeURIComponent('/produtos/123?aba=estoque')}`,
    );
    await waitForTitle(app, 'Entrar — Padaria Pão Dourado');
    const loginFrame = await frameState(app);
    expect(loginFrame.sections).not.toContain('sidebar');

    await login(app);
    expect(await waitForUrl(app, (url) => !url.startsWith('/login'), 'the return')).toBe('/produtos/123?aba=estoque');

    for (const unsafe of ['//x', '/\\x']) {
      await go(app, `/login?return_to=${encodeURIComponent(unsafe)}`);
      expect(await waitForUrl(app, (url) => !url.startsWith('/login'), `the redirect for ${unsafe}`)).toBe('/caixa');
    }
  }, 120_000);
});

describe('screens', () => {
  test('matching, titles, overrides, the sticky top bar, the main anchor, and screenshots', async () => {
    const app = await pairedApp();
    await login(app);
    // The window opened on its start document, the till's own screen: the login returns there.
    expect(await waitForUrl(app, (url) => !url.startsWith('/login'), 'the return after login')).toBe('/');
    await waitForTitle(app, 'Caixa — Padaria Pão Dourado');

    await go(app, '/produtos/novo');
    await waitForTitle(app, 'Novo produto — Padaria Pão Dourado');
    // The products screens name no registry entry: their functional slots draw nothing.
    expect((await frameState(app)).standIns).toEqual([]);
    await go(app, '/produtos/123');
    await waitForTitle(app, 'Produto — Padaria Pão Dourado');
    expect((await frameState(app)).standIns).toEqual([]);
    await go(app, '/nao-existe');
    await app.session.waitFor(async () => (await frameState(app)).main.includes('Página não encontrada'), 'the not-found block', SLOW);
    const notFound = await frameState(app);
    expect(notFound.sections).toEqual(expect.arrayContaining(['topBar', 'sidebar', 'main', 'footer']));

    // The caixa screen replaces main's outlet by the promotion library's banner and the till.
    await go(app, '/caixa');
    await waitForTitle(app, 'Caixa — Padaria Pão Dourado');
    await app.session.waitFor(
      () =>
        app.session.execute<boolean>(
          `const main = document.querySelector('[data-layout-section="main"]');
           return !!main?.querySelector('[data-testid="promo-banner"]') && !!main?.querySelector('[data-testid="caixa-root"]');`,
        ),
      'the banner and the till',
      SLOW,
    );
    expect((await frameState(app)).standIns).toEqual([]);

    // One main section, inside the body row: what the platform Overlay anchors to.
    const anchor = await app.session.execute<{ count: number; inBodyRow: boolean }>(`
      const mains = document.querySelectorAll('[data-layout-section="main"]');
      return { count: mains.length, inBodyRow: !!mains[0]?.closest('[data-layout-body-row="true"]') };`);
    expect(anchor).toEqual({ count: 1, inBodyRow: true });

    // The till's price lookup is a platform Overlay drawer anchored to "main": it covers the main
    // region only, the top bar and the sidebar stay uncovered and usable.
    await app.session.execute('document.querySelector(\'[data-testid="caixa-price-lookup-open"]\').click();');
    const overlay = await app.session.waitFor(
      async () =>
        (await app.session.execute<Record<'main' | 'drawer' | 'backdrop' | 'topBar' | 'sidebar', { top: number; left: number; right: number; bottom: number; width: number; height: number }> | null>(`
          const box = (selector) => { const el = document.querySelector(selector); if (!el) return null; const r = el.getBoundingClientRect(); return { top: r.top, left: r.left, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
          const drawer = box('[data-overlay-layer="drawer"]');
          return drawer && document.querySelector('[data-testid="caixa-price-lookup"]')
            ? { main: box('[data-layout-section="main"]'), drawer, backdrop: box('[data-overlay-layer="backdrop"]'), topBar: box('[data-layout-section="topBar"]'), sidebar: box('[data-layout-section="sidebar"]') }
            : null;`)) ?? undefined,
      'the price lookup drawer',
      SLOW,
    );
    expect(overlay.backdrop).toEqual(overlay.main);
    expect(overlay.drawer.top).toBeCloseTo(overlay.main.top, 0);
    expect(overlay.drawer.right).toBeCloseTo(overlay.main.right, 0);
    expect(overlay.drawer.left).toBeGreaterThan(overlay.main.left);
    expect(overlay.main.top).toBeGreaterThanOrEqual(overlay.topBar.bottom - 1);
    expect(overlay.main.left).toBeGreaterThanOrEqual(overlay.sidebar.right - 1);
    mkdirSync(SCREENSHOTS, { recursive: true });
    writeFileSync(path.join(SCREENSHOTS, 'frame-caixa-price-lookup.png'), await app.session.screenshot());
    await app.session.execute('document.querySelector(\'[data-testid="caixa-price-lookup-close"]\').click();');
    await app.session.waitFor(() => app.session.execute<boolean>('return !document.querySelector(\'[data-overlay-layer]\');'), 'the drawer to close', SLOW);

    for (const [width, height] of [
      [1280, 800],
      [960, 600],
    ] as const) {
      await app.session.setWindowRect({ width, height });
      await app.session.waitFor(async () => (await app.session.execute<number>('return window.innerWidth;')) === width, `width ${width}`, SLOW);
      mkdirSync(SCREENSHOTS, { recursive: true });
      writeFileSync(path.join(SCREENSHOTS, `frame-caixa-${width}x${height}.png`), await app.session.screenshot());
    }

    // A sticky group stays put while the content scrolls.
    const scrolled = await app.session.execute<{ topBar: number; header: number; main: number }>(`
      const filler = document.createElement('div');
      filler.style.height = '3000px';
      document.querySelector('[data-layout-section="main"] > div').appendChild(filler);
      window.scrollTo(0, 600);
      const top = (name) => document.querySelector('[data-layout-section="' + name + '"]').getBoundingClientRect().top;
      const result = { topBar: top('topBar'), header: top('header'), main: top('main') };
      filler.remove();
      window.scrollTo(0, 0);
      return result;`);
    expect(scrolled.topBar).toBe(0);
    expect(scrolled.header).toBeGreaterThan(0);
    expect(scrolled.main).toBeLessThan(0);
  }, 180_000);

  test('a broken pattern and a slot that throws leave the rest of the frame drawn, and the log names them', async () => {
    const layout = backend().service.config.defaultLayout() as { screens: { desktop: Array<Record<string, unknown>> }; shells: { desktop: { landscape: { topBar: { slots: unknown[] } } } } };
    layout.screens.desktop.push({ id: 'quebrada', path: '/quebrada/:', title: 'Quebrada' });
    layout.shells.desktop.landscape.topBar.slots.push({ component: 'e2e-boom', variant: 'default', props: {} });
    backend().service.config.setLayout(layout);
    try {
      const app = await pairedApp();
      await login(app);
      await waitForUrl(app, (url) => !url.startsWith('/login'), 'the return after login');
      await app.session.execute<void>(
        `window.__brenkoAutomation.registerSlot('e2e-boom', 'default', () => { throw new Error('slot de teste com defeito'); });`,
      );
      await go(app, '/clientes');
      await waitForTitle(app, 'Clientes — Padaria Pão Dourado');
      const blocks = await app.session.execute<string[]>(`return [...document.querySelectorAll('[data-slot-error]')].map((el) => el.getAttribute('data-slot-error'));`);
      expect(blocks).toEqual(['slot "e2e-boom::default"']);
      const state = await frameState(app);
      expect(state.sections).toEqual(expect.arrayContaining(['topBar', 'header', 'sidebar', 'main', 'footer']));
      expect(state.standIns).toEqual([]);
      expect(app.stdout).toContain('[shell-desktop] tela "quebrada" ignorada: Invalid empty param in pattern: /quebrada/:');
      await app.session.waitFor(async () => app.stdout.includes('[shell-desktop] slot "e2e-boom::default" falhou e foi isolado: slot de teste com defeito'), 'the slot log line', SLOW);
    } finally {
      backend().service.config.setLayout(null);
    }
  }, 120_000);
});
