import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { DemoBackend } from '../../demo/backend/server.mjs';
import type { AppHome, RunningApp } from '../support/app';
import { AppPool, BRUNO, openTill, signInIfAsked, SLOW, waitForBoot } from '../support/pairedShell';
import { testCa } from '../support/testCa';

// A terminal's second start against an unchanged back end downloads no module
// again: the entry and manifest are revalidated (304), content-hashed chunks
// are answered from their still fresh copies without a request. A module
// changed on the back end is fetched again.
const REMOTES_DIST = path.resolve(import.meta.dirname, '../../demo/remotes/dist');

let backend: DemoBackend;
const pool = new AppPool(() => backend);
let changedDist: string | undefined;

beforeAll(async () => {
  backend = await new DemoBackend({ tls: testCa() }).start();
}, 90000);
afterAll(async () => {
  await pool.stopAll();
  await backend?.stop();
  pool.removeHomes();
  if (changedDist) rmSync(changedDist, { recursive: true, force: true });
});

type Traffic = { requests: number; full: number; notModified: number; bytes: number };

function traffic(): Traffic {
  const remotes = backend.service.remotes;
  return {
    requests: backend.requests.filter((request) => request.path.startsWith('/mfe/')).length,
    full: remotes.filesServed,
    notModified: remotes.filesNotModified,
    bytes: remotes.bytesServed,
  };
}

const since = (before: Traffic): Traffic => {
  const now = traffic();
  return { requests: now.requests - before.requests, full: now.full - before.full, notModified: now.notModified - before.notModified, bytes: now.bytes - before.bytes };
};

/**
 * A start of the terminal: boot, then the login module and an operator's login with its prefetch (or the
 * operator still signed in), and the till with its lazy chunk.
 */
async function startAndLogIn(home: AppHome, args: string[] = []): Promise<{ app: RunningApp; used: Traffic }> {
  const before = traffic();
  const app = await pool.launch(home, args);
  await waitForBoot(app);
  await signInIfAsked(app, BRUNO);
  await openTill(app);
  return { app, used: since(before) };
}

describe('module downloads across starts', () => {
  test(
    'a second start downloads nothing that did not change, and a changed entry is fetched again',
    async () => {
      const home = pool.home();
      const first = await startAndLogIn(home, [backend.issueDeepLink({ withPairCode: false })]);
      await pool.stop(first.app);
      // Within the start, files the prefetch asks for again are already revalidated.
      expect(first.used.full).toBeGreaterThan(0);

      const second = await startAndLogIn(home);
      await pool.stop(second.app);
      expect(second.used.full).toBe(0);
      expect(second.used.bytes).toBe(0);
      expect(second.used.notModified).toBeGreaterThan(0);
      // Fresh content-hashed chunks are not even asked for.
      expect(second.used.requests).toBeLessThan(first.used.requests);
      console.log(`[ modules ] first start ${first.used.requests} requests, ${first.used.bytes} bytes; ` +
        `second start ${second.used.requests} requests (${second.used.notModified} answered 304), ${second.used.bytes} bytes`);

      // A new build of the till's entry: the next start takes it from the network.
      changedDist = mkdtempSync(path.join(tmpdir(), 'brenko-remotes-'));
      cpSync(REMOTES_DIST, changedDist, { recursive: true });
      const entry = path.join(changedDist, 'caixa', 'remoteEntry.js');
      writeFileSync(entry, `${readFileSync(entry, 'utf8')}\n;window.__caixaEntryBuild = 2;\n`);
      backend.service.remotes.setDist(changedDist + path.sep);
      const third = await startAndLogIn(home);
      // The new entry, and nothing else, comes in full (the loader and the prefetch may both ask for it).
      expect(third.used.full).toBeGreaterThanOrEqual(1);
      expect(third.used.bytes).toBe(third.used.full * readFileSync(entry).length);
      expect(await third.app.session.execute<number | undefined>('return window.__caixaEntryBuild;')).toBe(2);
      await pool.stop(third.app);
    },
    SLOW * 8,
  );
});
