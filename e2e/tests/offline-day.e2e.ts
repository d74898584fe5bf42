import { describe, expect, test } from 'vitest';

import type { RunningApp } from '../support/app';
import { go, here, present, screenshot, waitForSelector } from '../support/page';
import { ANA, fatalText, pairedSuite, SLOW, startOnPairingPort, submitLogin, waitForBoot } from '../support/pairedShell';
import { openShift, payByMouse } from '../support/till';

// A day at the till against the real executable and the demo back end: pair,
// log in through the login module, sell and look up customers; then the back
// end goes down and the app restarts: it must boot paired, keep the operator,
// and open the till, a module it never mounted online and the customers list
// from what it stored. The back end comes back and the next heartbeat is
// answered. Heartbeats come every 60 s, so the last step takes a minute.
const BEAT = 60_000;
const PREFETCH_LINE = /\[shell-desktop\]\[offline\] prefetch concluído em (\d+)ms — configs=(\d+) lists=(\d+) bundles=(\d+) falhas=(\d+)/g;

const { backend, pool } = pairedSuite();

interface PrefetchFigures {
  ms: number;
  configs: number;
  lists: number;
  bundles: number;
  failures: number;
}

function prefetchLines(app: RunningApp): PrefetchFigures[] {
  return [...app.stdout.matchAll(PREFETCH_LINE)].map((match) => {
    const [ms, configs, lists, bundles, failures] = match.slice(1).map(Number) as [number, number, number, number, number];
    return { ms, configs, lists, bundles, failures };
  });
}

interface CustomersList {
  state: string | null;
  rows: number;
  alert: string | null;
}

const customersList = (app: RunningApp) =>
  app.session.execute<CustomersList>(`
    const list = document.querySelector('[data-testid="functional-list"]');
    return {
      state: list ? list.getAttribute('data-state') : null,
      rows: list ? list.querySelectorAll('[data-testid="functional-list-row"]').length : 0,
      alert: document.querySelector('[data-layout-section="main"] [role="alert"]')?.textContent ?? null,
    };`);

let diagnosticsScreenText = '';

/** Waits for the diagnostics screen's figures and returns the report text that "Copiar relatório" copies. */
async function diagnosticsReport(app: RunningApp): Promise<string> {
  await app.session.waitFor(
    () => app.session.execute<boolean>(`return document.querySelector('[data-testid="diagnostics-screen"]')?.getAttribute('data-state') === 'ready';`),
    'the diagnostics figures',
    SLOW,
  );
  diagnosticsScreenText = await app.session.execute<string>(`return document.querySelector('[data-testid="diagnostics-screen"]').textContent;`);
  return app.session.execute<string>(`return document.querySelector('[data-testid="diagnostics-report"]').textContent;`);
}

/** Every token, secret and pairing payload that went over the wire today, with the readable parts of each token. */
function secretsSeen(deepLink: string): string[] {
  const secrets = new Set<string>([deepLink]);
  const addToken = (token: string) => {
    secrets.add(token);
    for (const part of token.split('.').slice(1)) if (part.length >= 8) secrets.add(part);
  };
  const qr = new URL(deepLink).searchParams.get('qr');
  if (qr) {
    secrets.add(qr);
    try {
      const payload = JSON.parse(qr) as { token?: unknown };
      if (typeof payload.token === 'string') addToken(payload.token);
    } catch {
      /* an encoded payload is checked as a whole */
    }
  }
  for (const request of backend().requests) {
    const auth = request.headers.authorization;
    if (typeof auth === 'string' && auth.startsWith('Bearer ')) addToken(auth.slice('Bearer '.length));
  }
  for (const device of backend().devices.values()) secrets.add(device.deviceSecret);
  expect(secrets.size).toBeGreaterThan(3);
  return [...secrets];
}

/** A screen of the day: where it lives and what shows that it works. */
interface TillScreen {
  name: string;
  path: string;
  works: (app: RunningApp) => Promise<void>;
}

const SALE: TillScreen = {
  name: 'venda (caixa)',
  path: '/caixa',
  works: (app) => waitForSelector(app, '[data-layout-section="main"] [data-testid="caixa-products"]', 'the till with its product grid chunk').then(() => undefined),
};

let customersOnline = 0;
const CUSTOMERS: TillScreen = {
  name: 'clientes',
  path: '/clientes',
  works: async (app) => {
    await app.session.waitFor(
      async () => {
        const list = await customersList(app);
        return list.state === 'ready' && list.rows > 0 ? list : undefined;
      },
      'the customers list with rows',
      SLOW,
    );
    const list = await customersList(app);
    expect(list.alert).toBeNull();
    if (customersOnline === 0) customersOnline = list.rows;
    else expect(list.rows).toBe(customersOnline);
  },
};

const HELP: TillScreen = {
  name: 'ajuda (nunca aberta online)',
  path: '/ajuda/inicio',
  works: (app) => waitForSelector(app, '[data-layout-section="main"] [data-testid="ajuda-articles"]', 'the help centre with its lazy articles chunk').then(() => undefined),
};

async function open(app: RunningApp, screen: TillScreen): Promise<boolean> {
  await go(app, screen.path);
  try {
    await screen.works(app);
    return true;
  } catch (error) {
    const shown = await app.session.execute<string>(`return location.pathname + ' | ' + document.body.innerText.slice(0, 600);`);
    console.error(`[offline-day] ${screen.name} não funcionou: ${String(error)}\n${shown}\n${app.stdout.split('\n').slice(-25).join('\n')}`);
    return false;
  }
}

describe('a day at the till', () => {
  test(
    'online use, then a restart without the back end keeps selling from what the terminal stored, and the next heartbeat after the outage is answered',
    async () => {
      // 1. Pair, log in through the login module, the synchronising screen ends with a prefetch that fetched something.
      const home = pool.home();
      const deepLink = backend().issueDeepLink({ withPairCode: false });
      const online = await pool.launch(home, [deepLink]);
      await waitForBoot(online);
      await submitLogin(online, ANA);
      await online.session.waitFor(async () => (prefetchLines(online).length > 0 ? true : undefined), 'the prefetch line', SLOW * 2);
      const [prefetch] = prefetchLines(online);
      console.info(`[offline-day] prefetch: ${JSON.stringify(prefetch)}`);
      // The customers and products configurations.
      expect(prefetch!.configs).toBeGreaterThanOrEqual(1);
      expect(prefetch!.lists).toBeGreaterThanOrEqual(1);
      // Entry scripts and manifest chunks of login, caixa, ajuda and promocoes.
      expect(prefetch!.bundles).toBeGreaterThanOrEqual(8);
      await online.session.waitFor(async () => (!(await present(online, '[data-testid="paired-syncing"]')) ? true : undefined), 'the end of the synchronising screen', SLOW);
      await online.session.waitFor(async () => (!(await here(online)).startsWith('/login') ? true : undefined), 'the operator past the login screen', SLOW);

      // 2. The screens of the day, online.
      const usedOnline = [SALE, CUSTOMERS];
      for (const screen of usedOnline) expect(await open(online, screen), screen.name).toBe(true);
      await go(online, SALE.path);
      await SALE.works(online);
      await openShift(online);
      await online.session.execute(`document.querySelector('[data-testid="caixa-product-1001"]').click();`);
      await payByMouse(online);
      // Recorded at once, delivered after the shift's opening on the same stream.
      await waitForSelector(online, '[data-testid="caixa-sale-done"][data-delivery="delivered"]', 'the sale delivered online');
      const salesBefore = backend().requests.filter((request) => request.method === 'POST' && request.path.endsWith('/api/sales')).length;
      expect(await present(online, '[data-testid="ajuda-root"]')).toBe(false);
      await pool.stop(online);

      // 3. The back end goes down; the app restarts from what it stored.
      await backend().stop();
      const offline = await pool.launch(home);
      const bootLine = await waitForBoot(offline);
      expect(bootLine).toContain('tema=demo-theme layout=demo-layout');
      expect(await fatalText(offline)).toBeNull();
      await waitForSelector(offline, '[data-testid="paired-app"][data-operator="authenticated"] [data-testid="user-badge"]', 'the restored operator on the badge');
      const offlineResults: Array<[TillScreen, boolean]> = [];
      for (const screen of [...usedOnline, HELP]) offlineResults.push([screen, await open(offline, screen)]);
      expect(await here(offline)).toBe(HELP.path);
      await screenshot(offline, 'offline-day-ajuda-offline');
      await go(offline, CUSTOMERS.path);
      await CUSTOMERS.works(offline);
      await offline.session.waitFor(
        () => offline.session.execute<boolean>(`return document.querySelector('[data-testid="connection-indicator"]')?.getAttribute('data-online') === 'false';`),
        'the indicator showing the terminal offline',
        SLOW,
      );
      await screenshot(offline, 'offline-day-clientes-offline');

      // Support: the diagnostics screen from the badge menu shows what the terminal holds, and its report has no secret.
      await offline.session.execute(`document.querySelector('[data-testid="user-badge"] button[aria-haspopup="menu"]').click();`);
      await waitForSelector(offline, '[data-testid="user-badge-diagnostics"]', 'the badge menu');
      await offline.session.execute(`document.querySelector('[data-testid="user-badge-diagnostics"]').click();`);
      const report = await diagnosticsReport(offline);
      console.info(`[offline-day] relatório de diagnóstico:\n${report}`);
      const mfeEntries = Number(/\[Cache de módulos \(mfeproxy\)\]\nEntradas: (\d+)/.exec(report)?.[1] ?? 0);
      expect(mfeEntries).toBeGreaterThanOrEqual(prefetch!.bundles);
      expect(report).toMatch(/Estado: offline/);
      expect(report).toMatch(/\ncustomer: [1-9]\d* · /);
      expect(report).toMatch(/\nlocalhost:\d+: [1-9]\d* · /);
      expect(report).toContain(`Tenant: ${backend().tenant.tenantId}`);
      expect(report).toContain('Operador: op-ana');
      const leaked = secretsSeen(deepLink).filter((secret) => report.includes(secret) || diagnosticsScreenText.includes(secret));
      expect(leaked).toEqual([]);
      await screenshot(offline, 'offline-day-diagnostico');
      await offline.session.execute(`document.querySelector('[data-testid="diagnostics-screen"] button:last-of-type').click();`);
      await offline.session.waitFor(async () => (!(await present(offline, '[data-testid="diagnostics-screen"]')) ? true : undefined), 'the diagnostics screen closed', SLOW);

      // 4. Screens that still work offline / screens used online.
      const stillWorking = usedOnline.filter((screen) => offlineResults.find(([done]) => done === screen)?.[1]).length;
      const ratio = Math.round((stillWorking / usedOnline.length) * 100);
      console.info(`[offline-day] telas que funcionam offline / telas usadas online = ${stillWorking}/${usedOnline.length} = ${ratio} %`);
      expect(offlineResults.map(([screen, works]) => `${screen.name}: ${works ? 'ok' : 'falhou'}`)).toEqual([
        'venda (caixa): ok',
        'clientes: ok',
        'ajuda (nunca aberta online): ok',
      ]);
      expect(ratio).toBe(100);

      // 5. The back end comes back: the next heartbeat is answered, and the terminal is still paired with its operator.
      const beatsBefore = backend().service.device.heartbeats().length;
      await startOnPairingPort(backend());
      await offline.session.waitFor(async () => (backend().service.device.heartbeats().length > beatsBefore ? true : undefined), 'a heartbeat after the outage', BEAT * 2);
      await offline.session.waitFor(
        () => offline.session.execute<boolean>(`return document.querySelector('[data-testid="connection-indicator"]')?.getAttribute('data-online') === 'true';`),
        'the indicator back online',
        SLOW,
      );
      // The keyboard route to the same screen: the accepted heartbeat is on the report.
      await offline.session.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'D', ctrlKey: true, shiftKey: true, bubbles: true }));`);
      const after = await diagnosticsReport(offline);
      expect(after).toContain('Estado: online');
      expect(after).not.toContain('Último heartbeat aceito: —');
      await offline.session.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));`);
      await offline.session.waitFor(async () => (!(await present(offline, '[data-testid="diagnostics-screen"]')) ? true : undefined), 'Esc closing the screen', SLOW);
      expect(await fatalText(offline)).toBeNull();
      expect(await present(offline, '[data-testid="paired-app"][data-operator="authenticated"] [data-testid="user-badge"]')).toBe(true);
      expect(backend().requests.filter((request) => request.method === 'POST' && request.path.endsWith('/api/sales')).length).toBe(salesBefore);
      await go(offline, CUSTOMERS.path);
      await CUSTOMERS.works(offline);
    },
    SLOW * 10,
  );
});
