import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';

import type { DemoBackend, DemoRequest } from '../../demo/backend/server.mjs';
import {
  AppPool,
  fatalText,
  login,
  pairedState,
  SLOW,
  startOnPairingPort,
  waitForBoot,
  waitForTestId,
} from '../support/pairedShell';
import type { RunningApp } from '../support/app';

// The paired shell against the real executable and the demo back end: boot
// from the network and from storage, the heartbeat and its remote commands,
// device-token renewal. The back end asks for a beat every 10 s (a terminal
// beats every minute until told otherwise); the tests that can restart the
// app use its immediate first beat instead.
const BEAT = 10_000;
const DEFAULT_BEAT = 60_000;

let backend: DemoBackend;
const pool = new AppPool(() => backend);

beforeAll(async () => {
  backend = await startOnPairingPort();
  backend.service.device.setHeartbeatInterval(BEAT / 1000);
}, 90000);
afterEach(async () => {
  await pool.stopAll();
  backend.service.device.answerHeartbeats(null);
  backend.service.device.refuseLogins(null);
  backend.service.config.fail('layout', null);
});
afterAll(async () => {
  await backend?.stop();
  pool.removeHomes();
});

const layoutRequests = () => backend.requests.filter((request) => request.path.includes('/api/layouts/demo-theme/demo-layout')).length;
const tokenRequests = () => backend.requests.filter((request) => request.path.endsWith('/api/design-tokens/demo-theme')).length;
const registryRequests = () => backend.requests.filter((request) => request.path.endsWith('/mfe-registry.json')).length;
const heartbeats = (): DemoRequest[] => backend.service.device.heartbeats();
const logins = () => backend.requests.filter((request) => request.path.endsWith('/device/v1/auth/login')).length;

/** Pairs a fresh home by a start-up link and waits for the first boot. */
async function pairedApp(): Promise<{ app: RunningApp; home: ReturnType<AppPool['home']> }> {
  const home = pool.home();
  const app = await pool.launch(home, [backend.issueDeepLink({ withPairCode: false })]);
  await waitForBoot(app);
  return { app, home };
}

function waitForPairingForm(app: RunningApp): Promise<true> {
  return waitForTestId(app, 'pairing-screen');
}

function waitForBeats(count: number, timeoutMs: number, app: RunningApp): Promise<unknown> {
  return app.session.waitFor(async () => heartbeats().length >= count, `${count} heartbeats`, timeoutMs);
}

describe('boot', () => {
  test('boots after pairing, and boots again from storage with the back end down', async () => {
    const { app, home } = await pairedApp();
    const line = await waitForBoot(app);
    expect(line).toContain('tema=demo-theme layout=demo-layout');
    expect(line).toMatch(/mfeIds=login,caixa,clientes,produtos,ajuda,promocoes screens=\d+/);
    await pool.stop(app);

    await backend.stop();
    try {
      const offline = await pool.launch(home);
      expect(await waitForBoot(offline)).toContain('tema=demo-theme layout=demo-layout');
      await offline.session.waitFor(async () => (await pairedState(offline))?.operator, 'the paired shell', SLOW);
      expect(await fatalText(offline)).toBeNull();
      // The registry came from storage too: the frame is drawn (the login screen of the anonymous operator).
      await offline.session.waitFor(
        () => offline.session.execute<boolean>('return !!document.querySelector(\'[data-layout-section="main"]\');'),
        'the frame',
        SLOW,
      );
    } finally {
      await startOnPairingPort(backend);
    }
  }, 180_000);

  test('a layout answered 500 with no stored copy shows the fatal layer; a force-reload after recovery clears it', async () => {
    backend.service.config.fail('layout', 500);
    const home = pool.home();
    const app = await pool.launch(home, [backend.issueDeepLink({ withPairCode: false })]);
    const fatal = await app.session.waitFor(async () => (await fatalText(app)) ?? undefined, 'the fatal layer', SLOW);
    expect(fatal).toContain('Falha ao iniciar o shell');
    expect(fatal).toContain('API de layouts retornou HTTP 500');
    expect(fatal).toContain('tenant: demo-tenant · tema: demo-theme · layout: demo-layout');
    expect(app.stdout).toContain('[shell-desktop] BOOT ERROR (paired)');

    backend.service.config.fail('layout', null);
    backend.queueCommand('force-reload');
    await waitForBoot(app, 1, BEAT + SLOW);
    await app.session.waitFor(async () => (await fatalText(app)) === null, 'the fatal layer to clear', SLOW);
  }, 180_000);
});

describe('heartbeat', () => {
  test(
    'beats at once, then at the period the back end set; force-reload reloads the documents, keeps the operator, is acknowledged on the next beats until one is accepted; an expired device token is renewed',
    async () => {
      const { app } = await pairedApp();
      await waitForBeats(1, SLOW, app);
      expect(heartbeats().at(-1)?.body).toEqual({});
      await login(app);
      await app.session.waitFor(async () => (await pairedState(app))?.operator === 'authenticated', 'the operator', SLOW);

      const documents = { layout: layoutRequests(), registry: registryRequests() };
      // The next beat delivers force-reload; the first beat that acknowledges it is answered 500.
      const queuedAt = heartbeats().length;
      backend.queueCommand('force-reload');
      backend.service.device.answerNextHeartbeat(500, { acknowledging: 'force-reload' });
      await waitForBoot(app, 2, BEAT + SLOW);
      expect(layoutRequests()).toBeGreaterThan(documents.layout);
      expect(registryRequests()).toBeGreaterThan(documents.registry);
      expect((await pairedState(app))?.operator).toBe('authenticated');

      // The next beat acknowledges again with the device token expired: a device login renews it and the beat is retried.
      const acknowledgements = () => heartbeats().slice(queuedAt).filter((beat) => (beat.body as { processedCommand?: unknown } | undefined)?.processedCommand === 'force-reload');
      await app.session.waitFor(async () => acknowledgements().length >= 1, 'the acknowledgement answered 500', BEAT + SLOW);
      backend.expireDeviceTokens();
      const loginsBefore = logins();
      await app.session.waitFor(async () => acknowledgements().length >= 3, 'the refused and the retried acknowledgement', BEAT + SLOW);
      const retriedAt = Date.now();
      const [, refused, retried] = acknowledgements() as [DemoRequest, DemoRequest, DemoRequest];
      expect(refused.headers.authorization).not.toBe(retried.headers.authorization);
      expect(logins()).toBe(loginsBefore + 1);
      expect(app.stdout).toContain('token do aparelho renovado');

      // The next beat has nothing left to acknowledge, and comes at the back end's period, not the default one.
      const next = heartbeats().indexOf(retried) + 1;
      await waitForBeats(next + 1, BEAT + SLOW, app);
      expect(Date.now() - retriedAt).toBeLessThan(DEFAULT_BEAT / 2);
      expect(heartbeats()[next]?.body).toEqual({});
      expect(acknowledgements()).toHaveLength(3);
      expect((await pairedState(app))?.operator).toBe('authenticated');
      expect(tokenRequests()).toBeGreaterThan(0);
    },
    5 * (BEAT + SLOW),
  );

  test.each(['wipe', 'disable'])('"%s" returns to a fresh pairing form with the vault cleared', async (command) => {
    const { app, home } = await pairedApp();
    await pool.stop(app);
    backend.queueCommand(command);
    const next = await pool.launch(home);
    await waitForPairingForm(next);
    expect(next.stdout).toContain(`[unpair] ${command}`);
    await pool.stop(next);
    const fresh = await pool.launch(home);
    await waitForPairingForm(fresh);
    expect(await pairedState(fresh)).toBeNull();
  }, 180_000);

  test('"force-logout" logs the operator out and keeps the terminal paired', async () => {
    const { app, home } = await pairedApp();
    await login(app);
    await app.session.waitFor(async () => (await pairedState(app))?.operator === 'authenticated', 'the operator', SLOW);
    await pool.stop(app);
    const settledOperator = async (running: RunningApp) =>
      running.session.waitFor(async () => {
        const operator = (await pairedState(running))?.operator;
        return operator && operator !== 'restoring' ? operator : undefined;
      }, 'the restored operator session', SLOW);

    // The operator session outlives a restart…
    const restored = await pool.launch(home);
    expect(await settledOperator(restored)).toBe('authenticated');
    await pool.stop(restored);

    // …until the back end logs the operator out; the terminal stays paired.
    backend.queueCommand('force-logout');
    const next = await pool.launch(home);
    await next.session.waitFor(async () => next.stdout.includes('comando remoto: force-logout'), 'the command', SLOW);
    await waitForBoot(next);
    expect(await settledOperator(next)).toBe('anonymous');
    await pool.stop(next);
    const after = await pool.launch(home);
    await waitForBoot(after);
    expect(await settledOperator(after)).toBe('anonymous');
  }, 240_000);

  test('a device whose login is refused is unpaired; one whose login fails for a network reason is not', async () => {
    const { app, home } = await pairedApp();
    await pool.stop(app);

    backend.service.device.answerNextHeartbeat(401);
    backend.service.device.refuseLogins(503);
    const loginsBefore = logins();
    const kept = await pool.launch(home);
    await kept.session.waitFor(async () => logins() > loginsBefore, 'the device login after the refused beat', SLOW);
    await waitForBoot(kept);
    expect(await pairedState(kept)).not.toBeNull();
    expect(kept.stdout).not.toContain('[unpair]');
    await pool.stop(kept);

    backend.service.device.answerNextHeartbeat(403);
    backend.service.device.refuseLogins(401);
    const refused = await pool.launch(home);
    await waitForPairingForm(refused);
    expect(refused.stdout).toContain('[unpair] auth-expired');
  }, 180_000);
});
