import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import type { DemoBackend } from '../../demo/backend/server.mjs';
import type { AppHome, RunningApp } from './app';
import { click, present, SCREENSHOTS, textOf, type, waitForSelector } from './page';
import { waitForBoot, type AppPool, SLOW } from './pairedShell';
import { currentScreenshot } from './screenshot';

// The demo till driven as an operator drives it: the keyboard into the input line, function keys, the mouse
// where a user would use it.

export { click, present, SCREENSHOTS, textOf };

/** WebDriver's codes of the keys the till listens to. */
export const KEY = {
  enter: '\uE007',
  escape: '\uE00C',
  F2: '\uE032',
  F3: '\uE033',
  F4: '\uE034',
  F5: '\uE035',
  F6: '\uE036',
  F7: '\uE037',
  F8: '\uE038',
  F9: '\uE039',
  F10: '\uE03A',
} as const;

const CODE = '[data-testid="caixa-code"]';

export const waitFor = (app: RunningApp, selector: string, what: string) => waitForSelector(app, selector, what, SLOW);
/** Sets a React-controlled field as typing would. */
export const fill = type;

/** Waits until `read` gives `expected`, and says what it saw last when it never does. */
export async function waitForValue<T>(app: RunningApp, read: () => Promise<T>, expected: T, what: string): Promise<void> {
  let last: T | undefined;
  try {
    await app.session.waitFor(async () => {
      last = await read();
      return JSON.stringify(last) === JSON.stringify(expected) ? true : undefined;
    }, what, SLOW);
  } catch (error) {
    throw new Error(`${(error as Error).message}; last seen: ${JSON.stringify(last)}`);
  }
}

/** Logs `user` in on a paired terminal and opens the till. */
export async function loggedInTill(pool: AppPool, backend: DemoBackend, home: AppHome, user: 'ana' | 'bruno' = 'ana'): Promise<RunningApp> {
  const app = await pool.launch(home, [backend.issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  await loginAs(app, user);
  return app;
}

export async function loginAs(app: RunningApp, user: 'ana' | 'bruno'): Promise<void> {
  await waitFor(app, '[data-testid="login-root"]', 'the login module');
  await fill(app, 'login-username', user);
  await fill(app, 'login-password', user === 'ana' ? '1234' : '4321');
  await click(app, 'login-submit');
  await app.session.waitFor(async () => (!(await app.session.execute<string>('return location.pathname;')).startsWith('/login') ? true : undefined), 'the login', SLOW);
  await app.session.execute(`history.pushState({}, '', '/caixa'); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`);
  await waitFor(app, '[data-layout-section="main"] [data-testid="caixa-shift"], [data-layout-section="main"] [data-testid="caixa-code"]', 'the till');
}

/** Opens the shift with `opening` (typed as the operator would) when the till shows it closed. */
export async function openShift(app: RunningApp, opening = '100,00'): Promise<void> {
  if (await present(app, '[data-testid="caixa-shift"][data-shift="fechado"]')) {
    await typeInto(app, '[data-testid="caixa-shift-opening"]', `${opening}${KEY.enter}`);
  }
  await waitFor(app, CODE, 'the till input line');
}

/** Types into the element matching `selector` through WebDriver (real key events). */
export async function typeInto(app: RunningApp, selector: string, text: string): Promise<void> {
  await app.session.sendKeys(await app.session.findElement(selector), text);
}

/** Types `text` and Enter into the till's input line. */
export const enter = (app: RunningApp, text: string) => typeInto(app, CODE, `${text}${KEY.enter}`);
/** Presses a key (a function key, Esc) with the input line focused. */
export const press = (app: RunningApp, key: string) => typeInto(app, CODE, key);

export const mode = (app: RunningApp) => app.session.execute<string | null>(`return document.querySelector('[data-testid="caixa-root"]')?.getAttribute('data-mode') ?? null;`);
export const message = (app: RunningApp) => textOf(app, '[data-testid="caixa-message"]');
export const total = (app: RunningApp) => textOf(app, '[data-testid="caixa-total"]');

/** The coupon's lines as [code, quantity]. */
export const lines = (app: RunningApp) =>
  app.session.execute<[string, number][]>(
    `return [...document.querySelectorAll('[data-testid="caixa-lines"] [data-quantity]')].map((line) => [line.getAttribute('data-testid').replace('caixa-line-', ''), Number(line.getAttribute('data-quantity'))]);`,
  );

/** Waits for the sale with `reference`'s successor: the "registrada" notice of a new sale. */
export async function saleDone(app: RunningApp, previous: string | null = null): Promise<string> {
  return app.session.waitFor(
    () => app.session.execute<string | null>(`const done = document.querySelector('[data-testid="caixa-sale-done"]'); const ref = done?.getAttribute('data-reference') ?? null; return ref && ref !== arguments[0] ? ref : null;`, previous).then((ref) => ref ?? undefined),
    'the recorded sale',
    SLOW,
  );
}

/** The receipt's outcome once the printer answered. */
export function receiptPhase(app: RunningApp): Promise<string> {
  return app.session.waitFor(
    async () => {
      const phase = await app.session.execute<string | null>(`return document.querySelector('[data-testid="caixa-receipt"]')?.getAttribute('data-receipt-phase') ?? null;`);
      return phase === 'printed' || phase === 'failed' ? phase : undefined;
    },
    'the receipt outcome',
    SLOW,
  );
}

/** Sells `entries` paying everything with `method` (F5 cash, F7 card, F9 Pix), and gives the sale's reference. */
export async function sell(app: RunningApp, entries: string[], method: 'dinheiro' | 'cartao' | 'pix' = 'dinheiro', amount = ''): Promise<string> {
  const previous = await app.session.execute<string | null>(`return document.querySelector('[data-testid="caixa-sale-done"]')?.getAttribute('data-reference') ?? null;`);
  for (const entry of entries) await enter(app, entry);
  await press(app, KEY.F4);
  await waitForValue(app, () => mode(app), 'pagamento', 'the payment step');
  await press(app, method === 'dinheiro' ? KEY.F5 : method === 'cartao' ? KEY.F7 : KEY.F9);
  await enter(app, amount);
  if (method === 'pix') {
    await waitFor(app, '[data-testid="caixa-pix-qr"]', 'the Pix QR code');
    await enter(app, '');
  }
  return saleDone(app, previous);
}

/** A screenshot of the window as it is, at `width`×`height`. */
export async function screenshotAt(app: RunningApp, name: string, width: number, height: number): Promise<void> {
  await app.session.setWindowRect({ width, height });
  await app.session.waitFor(async () => (await app.session.execute<number>('return window.innerWidth;')) <= width, `width ${width}`, SLOW);
  mkdirSync(SCREENSHOTS, { recursive: true });
  writeFileSync(path.join(SCREENSHOTS, `${name}-${width}x${height}.png`), await currentScreenshot(app.session, SLOW));
}

/** The mouse path to the end of a sale: the coupon's button into the payment, then again for the rest in cash. */
export async function payByMouse(app: RunningApp): Promise<void> {
  await app.session.waitFor(() => app.session.execute<boolean>(`return !document.querySelector('[data-testid="caixa-finish"]').disabled;`), 'the coupon ready', SLOW);
  await click(app, 'caixa-finish');
  await waitForValue(app, () => mode(app), 'pagamento', 'the payment step');
  await click(app, 'caixa-finish');
}
