import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import type { RunningApp } from './app';

// What a test does in the page and asks of it, the way an operator would see it.

/** Where the e2e tests write their screenshots. */
export const SCREENSHOTS = path.resolve(import.meta.dirname, '../../build/artifacts/screenshots');
/** How long a step in the real window may take on a loaded machine. */
export const PAGE_WAIT = 45000;

export function present(app: RunningApp, selector: string): Promise<boolean> {
  return app.session.execute<boolean>('return !!document.querySelector(arguments[0]);', selector);
}

/** The page's path, without query. */
export function here(app: RunningApp): Promise<string> {
  return app.session.execute<string>('return location.pathname;');
}

export function textOf(app: RunningApp, selector: string): Promise<string | null> {
  return app.session.execute<string | null>('return document.querySelector(arguments[0])?.textContent ?? null;', selector);
}

/** Navigates inside the page as the menu does: a history entry and the router's popstate. */
export function go(app: RunningApp, url: string): Promise<void> {
  return app.session.execute<void>(`history.pushState({}, '', arguments[0]); window.dispatchEvent(new PopStateEvent('popstate', { state: {} }));`, url);
}

export function click(app: RunningApp, testId: string): Promise<void> {
  return app.session.execute<void>('document.querySelector(\'[data-testid="\' + arguments[0] + \'"]\').click();', testId);
}

/** Types into a controlled input the way a keyboard does, through the element's own value setter. */
export async function type(app: RunningApp, testId: string, value: string): Promise<void> {
  await app.session.execute(
    `const input = document.querySelector('[data-testid="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[1]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    testId,
    value,
  );
}

/** Polls `check` until it holds. */
export function waitUntil(app: RunningApp, check: () => Promise<boolean>, what: string, timeoutMs = PAGE_WAIT): Promise<true> {
  return app.session.waitFor(async () => ((await check()) ? (true as const) : undefined), what, timeoutMs);
}

/** Waits for `selector`; on a timeout the error carries what the window showed and the app's last log lines. */
export async function waitForSelector(app: RunningApp, selector: string, what = selector, timeoutMs = PAGE_WAIT): Promise<true> {
  try {
    return await waitUntil(app, () => present(app, selector), what, timeoutMs);
  } catch (error) {
    const shown = await app.session.execute<string>(`return location.pathname + ' | ' + document.body.innerText.slice(0, 600);`).catch(() => '?');
    throw new Error(`${String(error)}\n${shown}\n${app.stdout.split('\n').slice(-30).join('\n')}`);
  }
}

/** Writes `<name>.png` of what the window shows once the page painted two frames. */
export async function screenshot(app: RunningApp, name: string): Promise<void> {
  mkdirSync(SCREENSHOTS, { recursive: true });
  await app.session.executeAsync(`const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  writeFileSync(path.join(SCREENSHOTS, `${name}.png`), await app.session.screenshot());
}
