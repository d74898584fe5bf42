import { existsSync, mkdirSync, readdirSync, unlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';

import { AppHome, appPid, RunningApp } from '../support/app';
import { DemoBackend } from '../../demo/backend/server.mjs';
import { testCa } from '../support/testCa';

// The pairing flow of the real shell against the demo back end. The end-to-end
// web build pairs codes against https://localhost:8443, so the back end must
// listen there.
const PAIRING_PORT = 8443;
const SLOW = 30000;
const SCREENSHOTS = path.resolve(import.meta.dirname, '../../build/artifacts/screenshots');

let backend: DemoBackend;
const running = new Set<RunningApp>();
const homes: AppHome[] = [];

beforeAll(async () => {
  backend = await startOnPairingPort();
}, 90000);
afterEach(async () => {
  for (const app of running) await app.stop();
  running.clear();
});
afterAll(async () => {
  await backend?.stop();
  for (const home of homes) home.remove();
});

/** Another suite may still hold the port for a moment. */
async function startOnPairingPort(): Promise<DemoBackend> {
  const deadline = Date.now() + 60000;
  for (;;) {
    try {
      return await new DemoBackend({ tls: testCa() }).start(PAIRING_PORT);
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== 'EADDRINUSE' || Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
  }
}

function newHome(): AppHome {
  const home = new AppHome();
  homes.push(home);
  return home;
}

async function launch(home: AppHome, args: string[] = []): Promise<RunningApp> {
  const app = await RunningApp.launch({ home, args, extraCaFile: backend.caFile });
  running.add(app);
  return app;
}

async function stop(app: RunningApp): Promise<void> {
  running.delete(app);
  await app.stop();
}

const byTestId = (id: string) => `[data-testid="${id}"]`;

function textOf(app: RunningApp, id: string): Promise<string | null> {
  return app.session.execute<string | null>('return document.querySelector(arguments[0])?.textContent ?? null;', byTestId(id));
}

function waitForText(app: RunningApp, id: string, what = id): Promise<string> {
  return app.session.waitFor(async () => (await textOf(app, id)) ?? undefined, what, SLOW);
}

async function click(app: RunningApp, id: string): Promise<void> {
  await app.session.execute('document.querySelector(arguments[0]).click();', byTestId(id));
}

async function type(app: RunningApp, id: string, text: string): Promise<void> {
  await app.session.sendKeys(await app.session.findElement(byTestId(id)), text);
}

/** Replaces the whole value of a React-controlled input at once, as a paste or a cut does. */
async function replaceValue(app: RunningApp, id: string, text: string): Promise<void> {
  await app.session.execute(
    `const input = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), 'value').set.call(input, arguments[1]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    byTestId(id),
    text,
  );
}

async function expectPaired(app: RunningApp): Promise<void> {
  const paired = await app.session.waitFor(
    async () =>
      // null means "not yet": waitFor only keeps polling on undefined.
      (await app.session.execute<Record<string, string> | null>(
        `const root = document.querySelector('[data-testid="paired-app"]');
         return root ? { tenant: root.dataset.tenantId, theme: root.dataset.themeId, layout: root.dataset.layoutId } : null;`,
      )) ?? undefined,
    'the paired shell',
    SLOW,
  );
  expect(paired).toEqual({ tenant: backend.tenant.tenantId, theme: backend.tenant.themeId, layout: backend.tenant.layoutId });
}

function pairRequests() {
  return backend.requests.filter((request) => request.path.endsWith('/device/v1/pair'));
}

function waitForError(app: RunningApp, previous: string | null = null): Promise<string> {
  return app.session.waitFor(async () => {
    const text = await textOf(app, 'pairing-error');
    return text !== null && text !== previous ? text : undefined;
  }, 'the pairing error', SLOW);
}

/** The storage self-test's lines once its run is complete. */
function selfTestLines(app: RunningApp): Promise<string[]> {
  return app.session.waitFor(async () => {
    const lines = await app.session.execute<string[]>(
      `return [...document.querySelectorAll(arguments[0])].map((line) => line.textContent);`,
      byTestId('storage-debug-line'),
    );
    return lines.length >= 3 ? lines : undefined;
  }, 'the storage self-test', SLOW);
}


describe('pairing screen', () => {
  test('pairs by code: separators are dropped, an expired code is explained, a valid one pairs', async () => {
    const app = await launch(newHome());
    expect(await waitForText(app, 'pairing-screen', 'the pairing screen')).toContain('Parear Brenko PDV');
    expect(await textOf(app, 'pairing-suggested-host')).toBe('Host sugerido: localhost:8443');

    await type(app, 'pairing-code-input', '12a34b56');
    await click(app, 'pairing-code-submit');
    const unknown = await waitForError(app);
    expect(pairRequests().at(-1)?.body).toMatchObject({ pairCode: '123-456', model: 'Tavrion Desktop (Desktop)' });
    expect(unknown).toMatch(/^pair HTTP 404: /);

    await replaceValue(app, 'pairing-code-input', '');
    await type(app, 'pairing-code-input', backend.issuePairCode({ ttlMs: -1000 }));
    await click(app, 'pairing-code-submit');
    expect(await waitForError(app, unknown)).toBe('Código expirado — gere um novo (TTL de 5 minutos).');

    await replaceValue(app, 'pairing-code-input', '');
    await type(app, 'pairing-code-input', backend.issuePairCode().replace('-', ' '));
    await click(app, 'pairing-code-submit');
    await expectPaired(app);
  });

  test('pairs by a pasted payload', async () => {
    const app = await launch(newHome());
    await waitForText(app, 'pairing-screen', 'the pairing screen');
    await click(app, 'pairing-paste-toggle');
    const { pairCode: _code, ...payload } = backend.issuePairingPayload();
    await replaceValue(app, 'pairing-paste-input', JSON.stringify(payload, null, 2));
    await click(app, 'pairing-paste-submit');
    await expectPaired(app);
    expect(pairRequests().at(-1)?.body).toMatchObject({ deviceId: payload.deviceId, pairingToken: payload.token });
  });
});

describe('deep links and the vault', () => {
  test('a start-up link pairs; after a kill right away the next start is paired without the form', async () => {
    const home = newHome();
    const link = backend.issueDeepLink({ withPairCode: false });
    const first = await launch(home, [link]);
    await expectPaired(first);
    const qr = new URL(link).searchParams.get('qr')!;
    expect(first.stdout).toMatch(/\[deeplink\] getCurrent \(cold start\): \["brenko:\/\/pair\?qr=[<[]redacted[>\]]"\]/);
    expect(first.stdout).not.toContain(qr);
    expect(first.stdout).not.toContain(encodeURIComponent(qr));

    process.kill(appPid(first), 'SIGKILL');
    await stop(first);

    const pairs = pairRequests().length;
    const second = await launch(home);
    const seen = new Set<string>();
    await second.session.waitFor(async () => {
      const state = await second.session.execute<string[]>(
        `return ['bootstrap-loading', 'pairing-screen', 'paired-app'].filter((id) => document.querySelector('[data-testid="' + id + '"]'));`,
      );
      for (const id of state) seen.add(id);
      return state.includes('paired-app');
    }, 'the paired shell', SLOW);
    expect(seen.has('pairing-screen')).toBe(false);
    await expectPaired(second);
    expect(pairRequests().length).toBe(pairs);
  });

  test('the self-test passes on two starts, the marker outlives the first; a second start pairs the running one', async () => {
    const home = newHome();
    const first = await launch(home);
    const firstLines = await selfTestLines(first);
    expect(firstLines.slice(0, 2)).toEqual(['PASS — secureSet → secureGet round-trip', 'PASS — secureRemove → secureGet volta null']);
    const created = /^PERSISTÊNCIA: marcador CRIADO agora → (\S+) \(reabra o app pra confirmar que persiste\)$/.exec(firstLines[2]!);
    expect(created).not.toBeNull();
    await stop(first);

    const app = await launch(home);
    const lines = await selfTestLines(app);
    expect(lines).toEqual([
      'PASS — secureSet → secureGet round-trip',
      'PASS — secureRemove → secureGet volta null',
      `PERSISTÊNCIA: marcador JÁ EXISTIA (de execução anterior) → ${created![1]}`,
    ]);

    const link = backend.issueDeepLink();
    const second = app.secondStart([link]);
    expect(await second.exited).toBe(0);
    await expectPaired(app);
    expect(app.stdout).toMatch(/\[deeplink\] onOpenUrl: \["brenko:\/\/pair\?qr=[<[]redacted[>\]]"\]/);
    expect(app.stdout).not.toContain(new URL(link).searchParams.get('qr')!);
  });
});

/** The application's local data directory inside a test home: the folder that holds the vault. */
function dataDirOf(home: AppHome): string {
  const root = path.join(home.root, 'data');
  const found = readdirSync(root).find((name) => existsSync(path.join(root, name, 'tavrion-pairing.vault')));
  if (!found) throw new Error(`no vault under ${root}`);
  return path.join(root, found);
}

async function pairByCode(app: RunningApp): Promise<void> {
  await waitForText(app, 'pairing-screen', 'the pairing screen');
  await replaceValue(app, 'pairing-code-input', '');
  await type(app, 'pairing-code-input', backend.issuePairCode());
  await click(app, 'pairing-code-submit');
  await expectPaired(app);
}

describe('recovery of the stored pairing', () => {
  test('an unreadable vault is set aside: the screen says so, pairing again works and survives a restart', async () => {
    const home = newHome();
    const first = await launch(home);
    await pairByCode(first);
    await stop(first);
    // A backup restore that brought the vault back without its salt.
    const dataDir = dataDirOf(home);
    unlinkSync(path.join(dataDir, 'tavrion-pairing.salt'));

    const second = await launch(home);
    expect(await waitForText(second, 'pairing-notice', 'the notice about the lost pairing')).toBe(
      'O pareamento salvo neste aparelho não pôde ser lido (o cofre foi guardado à parte). Pareie o aparelho de novo.',
    );
    expect(second.driver.stderr).toMatch(/\[vault\] o cofre .*tavrion-pairing\.vault não pôde ser aberto/);
    expect(readdirSync(dataDir).filter((name) => /^tavrion-pairing\.vault\.unreadable-\d{8}T\d{6}Z$/.test(name))).toHaveLength(1);
    expect(dataDir).not.toContain(`${path.sep}webview`);
    await pairByCode(second);
    await stop(second);

    const third = await launch(home);
    await expectPaired(third);
    expect(await textOf(third, 'pairing-notice')).toBeNull();
  });
});

describe('deep links at any moment', () => {
  test('the start link is handed over once: a reload does not submit it again', async () => {
    const link = backend.issueDeepLink({ withPairCode: false });
    const app = await launch(newHome(), [link]);
    await expectPaired(app);
    const pairs = pairRequests().length;

    await app.session.execute('window.__beforeReload = true; location.reload();');
    await app.session.waitFor(async () => (await app.session.execute<boolean>('return window.__beforeReload === undefined && !!document.querySelector(\'[data-testid="paired-app"]\');')) || undefined, 'the reloaded page, paired', SLOW);
    expect(await app.invoke('deep_link.get_current')).toEqual({ ok: true, value: null });
    await expectPaired(app);
    expect(pairRequests().length).toBe(pairs);
  });

  test('a link forwarded while paired asks the operator before replacing the pairing', async () => {
    const app = await launch(newHome());
    await pairByCode(app);
    const pairs = pairRequests().length;

    const second = app.secondStart([backend.issueDeepLink()]);
    expect(await second.exited).toBe(0);
    const question = await waitForText(app, 'confirm-dialog', 'the confirmation');
    expect(question).toContain('Substituir o pareamento deste aparelho?');
    expect(question).toContain(backend.tenant.tenantId);
    expect(pairRequests().length).toBe(pairs);
    mkdirSync(SCREENSHOTS, { recursive: true });
    writeFileSync(path.join(SCREENSHOTS, 'paired-deep-link-confirm.png'), await app.session.screenshot());

    await click(app, 'confirm-dialog-confirm');
    await app.session.waitFor(async () => (pairRequests().length > pairs ? true : undefined), 'the new pairing request', SLOW);
    await app.session.waitFor(async () => ((await textOf(app, 'confirm-dialog')) === null ? true : undefined), 'the dialog to close', SLOW);
    await expectPaired(app);
  });

  test('a start link that fails to pair keeps the stored pairing', async () => {
    const home = newHome();
    const first = await launch(home);
    await pairByCode(first);
    await stop(first);

    const app = await launch(home, [backend.issueDeepLink({ ttlMs: -1000 })]);
    await app.session.waitFor(async () => (app.stdout.includes('[deeplink] getCurrent (cold start)') ? true : undefined), 'the start link taken', SLOW);
    await expectPaired(app);
    await app.session.waitFor(
      async () => (app.stdout.includes('pareamento pelo link falhou; mantido o pareamento salvo') ? true : undefined),
      'the failed link to be reported',
      SLOW,
    );
    await expectPaired(app);
    expect(await textOf(app, 'pairing-screen')).toBeNull();
  });
});
