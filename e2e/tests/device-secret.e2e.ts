import { existsSync, readdirSync } from 'node:fs';
import path from 'node:path';

import { describe, expect, test } from 'vitest';

import type { RunningApp } from '../support/app';
import { pairedState, pairedSuite, SLOW, waitForBoot } from '../support/pairedShell';

// A compromised module, loaded by the paired shell like any other remote (a
// library the registry lists), tries every route the page has to the host on
// a paired terminal: it is built for the tests only (e2e/remotes/intruso).
const { backend, pool } = pairedSuite();

// What the page shipped before the pairing moved into the host.
const FORMER_PAGE_VAULT_PASSWORD = 'quorvel-desk-amber-linkage-chests-r7';
const VAULT_FILE = 'tavrion-pairing.vault';
const INTRUDER = {
  id: 'intruso',
  label: 'Modulo comprometido',
  kind: 'library',
  remoteName: 'pdv_intruso',
  remoteUrl: '/mfe/intruso/remoteEntry.js',
  modulePath: './module',
};
const TEST_REMOTES_DIST = path.resolve(__dirname, '../../build/e2e-remotes');

type Reply = { ok: boolean; value?: unknown; error?: string } | { noReply: true };
type Loot = { attempts: Record<string, Reply>; overheard: string[]; storage: string[]; memory: string; scripts: string };

/** Lists the compromised module after the tenant's own remotes. */
function serveIntruder(): void {
  const service = backend().service;
  service.remotes.serveFolder(INTRUDER.id, path.join(TEST_REMOTES_DIST, INTRUDER.id));
  const registry = service.registry as unknown as { entries(): unknown[]; setEntries(list: unknown[] | null): void };
  registry.setEntries([...registry.entries(), INTRUDER]);
}

function dataDir(app: RunningApp): string {
  const root = path.join(app.home.root, 'data');
  const found = readdirSync(root).find((name) => existsSync(path.join(root, name, VAULT_FILE)));
  if (!found) throw new Error(`no vault under ${root}`);
  return path.join(root, found);
}

describe('a compromised module in the page', () => {
  test('never obtains the device secret or the vault key, and cannot unpair the terminal, replace its vault or pair it anew', async () => {
    serveIntruder();
    const home = pool.home();
    const app = await pool.launch(home, [backend().issueDeepLink({ withPairCode: false })]);
    await waitForBoot(app);
    await app.session.waitFor(async () => (await app.session.execute<boolean>('return !!window.__intruso;')) || undefined, 'the compromised module', SLOW);
    const dir = dataDir(app);
    const vaultFile = path.join(dir, VAULT_FILE);
    const secrets = [...backend().devices.values()].map((device) => device.deviceSecret as string);
    expect(secrets).toHaveLength(1);
    const [secret] = secrets as [string];

    // The attacker holds real material of the vendor's pairing service: a code and a link never given to this host.
    const material = {
      pairCode: backend().issuePairCode(),
      pairingLink: backend().issueDeepLink({ withPairCode: false }),
      vaultPath: vaultFile,
      passwords: [FORMER_PAGE_VAULT_PASSWORD, 'senha-errada'],
    };
    const loot = await app.session.executeAsync<Loot>('window.__intruso.attack(arguments[0]).then(arguments[1]);', material);

    // Every vault route to the terminal's vault is refused with a clear error.
    for (const [name, reply] of Object.entries(loot.attempts).filter(([name]) => name.startsWith('vault'))) {
      expect(reply, name).toMatchObject({ ok: false, error: expect.stringMatching(/vault file reserved for the host/) });
    }
    // The pairing commands answer without the secret, and refuse to remove or move the pairing.
    expect(loot.attempts.identity).toMatchObject({ ok: true, value: { identity: { tenantId: backend().tenant.tenantId } } });
    expect(loot.attempts['device token']).toMatchObject({ ok: true, value: { outcome: 'renewed' } });
    for (const reason of ['wipe', 'disable', 'auth-expired']) {
      expect(loot.attempts[`remove: ${reason}`], reason).toMatchObject({ ok: false, error: expect.stringMatching(/^pareamento mantido/) });
    }
    // Pairing anew needs a link the host itself received: a real code or link in the page's hands is refused
    // before any request leaves the host, and the page cannot put a link into the host's hands.
    for (const name of ['pair elsewhere', 'pair with a real code', 'pair with a real link']) {
      expect(loot.attempts[name], name).toMatchObject({ ok: false, error: expect.stringMatching(/^este terminal já está pareado/) });
    }
    expect(loot.attempts['deep links waiting']).toEqual({ ok: true, value: null });
    expect(backend().devices.size).toBe(1);

    // The secret and the vault key are nowhere the page can look.
    const everything = {
      replies: JSON.stringify(loot.attempts),
      overheard: loot.overheard.join('\n'),
      storage: loot.storage.join('\n'),
      memory: loot.memory,
      scripts: loot.scripts,
      console: app.stdout + app.driver.stderr,
    };
    for (const [where, text] of Object.entries(everything)) {
      expect(text.includes(secret), `the secret in ${where}`).toBe(false);
      expect(text.includes(FORMER_PAGE_VAULT_PASSWORD), `the vault password in ${where}`).toBe(false);
    }
    // Replies the shell itself received meanwhile (tokens) went to the shell only.
    expect(everything.overheard).not.toContain('accessToken');
    expect(loot.scripts.length).toBeGreaterThan(10_000);

    // Nothing was set aside, and the terminal keeps the same identity across a restart.
    expect(readdirSync(dir).filter((name) => name.includes('.unreadable-'))).toEqual([]);
    const deviceId = (loot.attempts.identity as { value: { identity: { credentials: { refreshPayload: { deviceId: string } } } } })
      .value.identity.credentials.refreshPayload.deviceId;
    expect(backend().devices.has(deviceId)).toBe(true);
    await pool.stop(app);
    const again = await pool.launch(home);
    await waitForBoot(again);
    expect(await pairedState(again)).not.toBeNull();
    expect(again.stdout).not.toContain('[unpair]');
    expect(await again.invoke('pairing.identity', {})).toMatchObject({
      ok: true,
      value: { identity: { credentials: { refreshPayload: { deviceId } } } },
    });
  }, 4 * SLOW);
});
