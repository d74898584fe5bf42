import { readdirSync, readFileSync } from 'node:fs';

import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';

import { AppHome, RunningApp } from '../support/app';
import { DemoBackend } from '../../demo/backend/server.mjs';
import { testCa } from '../support/testCa';

// The pairing flow of the real shell against the demo back end. The end-to-end
// web build pairs codes against https://localhost:8443, so the back end must
// listen there.
const PAIRING_PORT = 8443;
const SLOW = 30000;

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

/** The executable WebKitWebDriver started for this session. */
function appPid(app: RunningApp): number {
  const driverPid = app.driver.child.pid;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parentPid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parentPid === driverPid && stat.includes('(brenko-pdv')) return Number(entry);
    } catch {
      // gone meanwhile
    }
  }
  throw new Error(`no app process under WebKitWebDriver ${driverPid}`);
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
