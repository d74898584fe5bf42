import { afterAll, beforeAll } from 'vitest';
import { DemoBackend } from '../../demo/backend/server.mjs';
import { AppHome, RunningApp } from './app';
import { click, go, here, PAGE_WAIT, present, type, waitForSelector, waitUntil } from './page';
import { testCa } from './testCa';

// The end-to-end web build pairs against https://localhost:8443, so the demo
// back end of a paired-shell suite must listen there.
export const PAIRING_PORT = 8443;
export const SLOW = PAGE_WAIT;

/** Starts the demo back end on the pairing port; another suite may still hold it for a moment. */
export async function startOnPairingPort(backend = new DemoBackend({ tls: testCa() })): Promise<DemoBackend> {
  const deadline = Date.now() + 60000;
  for (;;) {
    try {
      return await backend.start(PAIRING_PORT);
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== 'EADDRINUSE' || Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
  }
}

/** Apps and homes of one suite, stopped and removed at its end. */
export class AppPool {
  private readonly running = new Set<RunningApp>();
  private readonly homes: AppHome[] = [];

  constructor(private readonly backend: () => DemoBackend) {}

  home(): AppHome {
    const home = new AppHome();
    this.homes.push(home);
    return home;
  }

  async launch(home: AppHome, args: string[] = []): Promise<RunningApp> {
    const app = await RunningApp.launch({ home, args, extraCaFile: this.backend().caFile });
    this.running.add(app);
    return app;
  }

  async stop(app: RunningApp): Promise<void> {
    this.running.delete(app);
    await app.stop();
  }

  async stopAll(): Promise<void> {
    for (const app of this.running) await app.stop();
    this.running.clear();
  }

  removeHomes(): void {
    for (const home of this.homes) home.remove();
  }
}

/**
 * The usual suite: one demo back end on the pairing port and a pool of apps, all
 * stopped and removed when the suite ends.
 */
export function pairedSuite(): { backend: () => DemoBackend; pool: AppPool } {
  let started: DemoBackend | undefined;
  const backend = (): DemoBackend => {
    if (!started) throw new Error('the demo back end has not started');
    return started;
  };
  const pool = new AppPool(backend);
  beforeAll(async () => {
    started = await startOnPairingPort();
  }, 90000);
  afterAll(async () => {
    await pool.stopAll();
    await started?.stop();
    pool.removeHomes();
  });
  return { backend, pool };
}

/** Count of "BOOT OK (paired)" lines so far. */
export function bootCount(app: RunningApp): number {
  return app.stdout.split('[shell-desktop] BOOT OK (paired)').length - 1;
}

/** Waits for the `count`-th "BOOT OK (paired)" line and returns it. */
export async function waitForBoot(app: RunningApp, count = 1, timeoutMs = SLOW): Promise<string> {
  await app.session.waitFor(async () => bootCount(app) >= count, `BOOT OK (paired) #${count}`, timeoutMs);
  const lines = app.stdout.split('\n').filter((line) => line.includes('[shell-desktop] BOOT OK (paired)'));
  return lines[count - 1]!;
}

/** The data attributes of the paired shell's root, or null while the app shows something else. */
export function pairedState(app: RunningApp): Promise<Record<string, string> | null> {
  return app.session.execute<Record<string, string> | null>(
    `const root = document.querySelector('[data-testid="paired-app"]');
     return root ? { ...root.dataset } : null;`,
  );
}

export function hasTestId(app: RunningApp, id: string): Promise<boolean> {
  return app.session.execute<boolean>('return document.querySelector(arguments[0]) !== null;', `[data-testid="${id}"]`);
}

export function waitForTestId(app: RunningApp, id: string, timeoutMs = SLOW): Promise<true> {
  return app.session.waitFor(async () => ((await hasTestId(app, id)) ? (true as const) : undefined), id, timeoutMs);
}

/** Text of the fatal layer, or null when none is shown. */
export function fatalText(app: RunningApp): Promise<string | null> {
  return app.session.execute<string | null>(`return document.querySelector('[data-testid="shell-fatal-layer"]')?.textContent ?? null;`);
}

/** Publishes on the paired shell's memory bus through the automation handle, as the login module does. */
export function publish(app: RunningApp, topic: string, payload?: unknown): Promise<void> {
  return app.session.execute<void>(
    `const handles = window.__brenkoAutomation;
     if (!handles || !handles.publish) throw new Error('no automation bus');
     handles.publish(arguments[0], arguments[1]);`,
    topic,
    payload ?? null,
  );
}

/** An unsigned operator token as the login module would hand over. */
export function operatorToken(claims: Record<string, unknown>): string {
  const part = (value: unknown) => Buffer.from(JSON.stringify(value)).toString('base64url');
  return `${part({ alg: 'none', typ: 'JWT' })}.${part(claims)}.assinatura`;
}

/** Signs an operator in as the login module does: the token and the operator's profile, whose name the badge shows. */
export function login(app: RunningApp, sub = 'op-maria', name = 'Maria Souza'): Promise<void> {
  const token = operatorToken({ sub, exp: Math.floor(Date.now() / 1000) + 3600, permissions: ['pdv.venda'] });
  return publish(app, 'shell.auth.session.set', { session: { accessToken: token, expiresIn: 3600, user: { id: sub, attributes: { name } } } });
}

/** A demo operator and the password the login module takes. */
export interface Operator {
  user: string;
  password: string;
}
/** Every till permission. */
export const ANA: Operator = { user: 'ana', password: '1234' };
/** Sales only. */
export const BRUNO: Operator = { user: 'bruno', password: '4321' };

export const LOGIN_MODULE = '[data-testid="login-root"]';
export const TILL_PRODUCTS = '[data-layout-section="main"] [data-testid="caixa-products"]';
export const PREFETCH_DONE = '[shell-desktop][offline] prefetch concluído';

/** Starts a new terminal in `home`, paired with `backend` by deep link, and waits for its paired boot. */
export async function launchPaired(pool: AppPool, backend: DemoBackend, home: AppHome = pool.home()): Promise<RunningApp> {
  const app = await pool.launch(home, [backend.issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  return app;
}

/** Fills the login module's form with `operator` and submits it. */
export async function submitLogin(app: RunningApp, operator: Operator): Promise<void> {
  await waitForSelector(app, LOGIN_MODULE, 'the login module');
  await type(app, 'login-username', operator.user);
  await type(app, 'login-password', operator.password);
  await click(app, 'login-submit');
}

/** Signs `operator` in through the login module and waits until the access gate lets them through. */
export async function signIn(app: RunningApp, operator: Operator): Promise<void> {
  await submitLogin(app, operator);
  await waitUntil(app, async () => !(await here(app)).startsWith('/login'), 'the login');
}

/** Waits for the line of the offline prefetch that follows a login. */
export function waitForPrefetch(app: RunningApp, timeoutMs = SLOW * 2): Promise<true> {
  return app.session.waitFor(async () => (app.stdout.includes(PREFETCH_DONE) ? (true as const) : undefined), 'the offline prefetch', timeoutMs);
}

/**
 * At a start that may find the operator still signed in: signs `operator` in when the login module asks, and
 * waits for the prefetch that follows. True when it signed in.
 */
export async function signInIfAsked(app: RunningApp, operator: Operator): Promise<boolean> {
  await waitUntil(app, async () => (await present(app, LOGIN_MODULE)) || (await present(app, TILL_PRODUCTS)), 'the login module or the till');
  if (!(await present(app, LOGIN_MODULE))) return false;
  await submitLogin(app, operator);
  await waitForPrefetch(app);
  return true;
}

/** Opens the till from its address, as the menu would, and waits for its products. */
export async function openTill(app: RunningApp): Promise<void> {
  await go(app, '/caixa');
  await waitForSelector(app, TILL_PRODUCTS, 'the till with its products');
}
