import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { DemoBackend } from '../../demo/backend/server.mjs';
import { appPid, type AppHome, type RunningApp } from '../support/app';
import { present, screenshot, type, waitForSelector } from '../support/page';
import { AppPool, SLOW, waitForBoot } from '../support/pairedShell';
import { testCa } from '../support/testCa';

// A working day of the operator's session in the real window: the token is
// refreshed by the shell after the login screen is gone, a killed till comes
// back signed in as the same operator with her name on the badge, a refused
// refresh signs her out with the reason on the login screen, and after the
// operator's own sign-out a restart opens on the login screen.
const SHORT_TOKEN_SEC = 40;

let backend: DemoBackend;
const pool = new AppPool(() => backend);

beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
  backend.service.auth.setTokenTtl(SHORT_TOKEN_SEC);
}, 90000);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
});

const waitFor = (app: RunningApp, selector: string, what: string, timeoutMs = SLOW) => waitForSelector(app, selector, what, timeoutMs);
const operatorState = (app: RunningApp) => app.session.execute<string | undefined>(`return document.querySelector('[data-testid="paired-app"]')?.dataset.operator;`);
const badgeText = (app: RunningApp) => app.session.execute<string | null>(`return document.querySelector('[data-testid="user-badge"] button[aria-haspopup="menu"]')?.textContent ?? null;`);
const refreshPosts = () => backend.requests.filter((request) => request.method === 'POST' && request.path.endsWith('/auth/v1/refresh'));

async function waitForBadge(app: RunningApp, name: string): Promise<void> {
  await app.session.waitFor(async () => ((await badgeText(app))?.includes(name) ? true : undefined), `"${name}" on the badge`, SLOW);
}

/** Every file under `dir` whose bytes contain one of `secrets`. */
function filesHolding(dir: string, secrets: string[]): string[] {
  const found: string[] = [];
  for (const entry of readdirSync(dir)) {
    const file = path.join(dir, entry);
    const stat = statSync(file, { throwIfNoEntry: false });
    if (!stat) continue;
    if (stat.isDirectory()) found.push(...filesHolding(file, secrets));
    else if (stat.isFile() && stat.size < 64 * 1024 * 1024) {
      const bytes = readFileSync(file);
      if (secrets.some((secret) => bytes.includes(secret))) found.push(file);
    }
  }
  return found;
}

async function kill(app: RunningApp): Promise<void> {
  process.kill(appPid(app), 'SIGKILL');
  await pool.stop(app).catch(() => undefined);
}

async function signIn(home: AppHome): Promise<RunningApp> {
  const app = await pool.launch(home, [backend.issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  await typeCredentials(app);
  return app;
}

/** On the login screen: the focus lands on the user field, and Enter in the password field submits. */
async function typeCredentials(app: RunningApp): Promise<void> {
  await waitFor(app, '[data-testid="login-root"]', 'the login screen');
  await app.session.waitFor(
    async () => (await app.session.execute<string | undefined>('return document.activeElement?.dataset.testid;')) === 'login-username' || undefined,
    'the focus on the user field',
    SLOW,
  );
  await type(app, 'login-username', 'ana');
  await type(app, 'login-password', '1234');
  // Enter in the password field submits.
  await app.session.sendKeys(await app.session.findElement('[data-testid="login-password"]'), '\uE007');
  await app.session.waitFor(async () => ((await operatorState(app)) === 'authenticated' ? true : undefined), 'the operator signed in', SLOW);
}

describe("the operator's session over a working day", () => {
  test(
    'refreshed by the shell without the login screen, kept across a kill with the name on the badge, ended by a refused refresh with its reason, and by the operator for good',
    async () => {
      const home = pool.home();
      const app = await signIn(home);
      await waitForBadge(app, 'Ana Souza');
      expect(await badgeText(app)).not.toContain('op-ana');

      // The shell refreshes at 80 % of the token's life: one refresh, no storm, no login screen.
      const before = refreshPosts().length;
      await app.session.waitFor(async () => (refreshPosts().length > before ? true : undefined), 'a token refresh by the shell', SLOW * 2);
      await app.session.waitFor(async () => ((await present(app, '[data-testid="paired-sync-bar"]')) ? undefined : true), 'the sync after the refresh', SLOW);
      expect(refreshPosts().length - before).toBe(1);
      expect(await present(app, '[data-testid="login-root"]')).toBe(false);
      expect(await operatorState(app)).toBe('authenticated');
      await screenshot(app, 'operator-session-refreshed');

      await kill(app);
      // What the till keeps of the session is in the host's encrypted vault, never in the clear.
      const refreshTokens = refreshPosts().map((request) => String((request.body as { refreshToken?: unknown }).refreshToken));
      expect(filesHolding(home.root, refreshTokens)).toEqual([]);

      const restarted = await pool.launch(home);
      await waitForBoot(restarted);
      await restarted.session.waitFor(async () => ((await operatorState(restarted)) === 'authenticated' ? true : undefined), 'the operator back after the restart', SLOW);
      await waitForBadge(restarted, 'Ana Souza');
      expect(await present(restarted, '[data-testid="login-root"]')).toBe(false);
      await screenshot(restarted, 'operator-session-after-restart');

      // The service refuses the refresh token: signed out at the next refresh, with the reason on the login screen.
      backend.service.auth.revokeRefreshTokens();
      await waitFor(restarted, '[data-testid="operator-session-notice"]', 'the refused refresh on the login screen', SLOW * 2);
      await waitFor(restarted, '[data-testid="login-root"]', 'the login screen after the refused refresh');
      expect(await restarted.session.execute<string>(`return document.querySelector('[data-testid="operator-session-notice"]').textContent;`)).toBe(
        'A sessão de Ana Souza expirou. Entre de novo para continuar.',
      );
      expect(await operatorState(restarted)).toBe('anonymous');
      await screenshot(restarted, 'operator-session-refused');
      await typeCredentials(restarted);
      expect(await present(restarted, '[data-testid="operator-session-notice"]')).toBe(false);
      await waitForBadge(restarted, 'Ana Souza');

      // The operator's own sign-out: the next start asks for the password, with no message about an expiry.
      await restarted.session.execute(`document.querySelector('[data-testid="user-badge"] button[aria-haspopup="menu"]').click();`);
      await restarted.session.execute(`[...document.querySelectorAll('[data-testid="user-badge"] [role="menuitem"]')].find((item) => item.textContent === 'Sair').click();`);
      await waitFor(restarted, '[data-testid="login-root"]', 'the login screen after the sign-out');
      await pool.stop(restarted);

      const afterSignOut = await pool.launch(home);
      await waitForBoot(afterSignOut);
      await waitFor(afterSignOut, '[data-testid="login-root"]', 'the login screen after a restart');
      expect(await operatorState(afterSignOut)).toBe('anonymous');
      expect(await present(afterSignOut, '[data-testid="operator-session-notice"]')).toBe(false);
      await pool.stop(afterSignOut);
    },
    SLOW * 10,
  );
});
