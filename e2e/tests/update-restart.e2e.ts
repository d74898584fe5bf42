import { copyFileSync, chmodSync, mkdtempSync, readlinkSync, renameSync, rmSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { describe, expect, test } from 'vitest';

import { AppHome, appBinary } from '../support/app';
import { Collected, startSessionBus } from '../support/processes';

const BOOTED = '[shell-desktop] bootstrap(): montando React...';
const boots = (stdout: string) => stdout.split(BOOTED).length - 1;

async function waitUntil(check: () => boolean, what: string, app: Collected, timeoutMs = 90000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; stderr so far:\n${app.stderr}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** A program installed under its own directory, upgraded the way dpkg does: a new file renamed over the old one. */
class InstalledCopy {
  readonly dir = mkdtempSync(path.join(tmpdir(), 'brenko-install-'));
  readonly program = path.join(this.dir, 'brenko-pdv');

  constructor() {
    copyFileSync(appBinary(), this.program);
    chmodSync(this.program, 0o755);
  }

  /** A different file at the same path (a trailing note makes it differ; it still runs). */
  upgrade(): void {
    const next = `${this.program}.dpkg-new`;
    copyFileSync(appBinary(), next);
    appendFileSync(next, `upgraded at ${Date.now()}\n`);
    chmodSync(next, 0o755);
    renameSync(next, this.program);
  }

  remove(): void {
    rmSync(this.dir, { recursive: true, force: true });
  }
}

describe('an upgrade installed while the terminal runs', () => {
  test('an idle terminal restarts into the new executable in the same process', async () => {
    const home = new AppHome();
    const bus = await startSessionBus();
    const installed = new InstalledCopy();
    const app = Collected.spawn(installed.program, ['--resource-dir', home.resourceDir], home.env(bus.address));
    try {
      await app.waitForOutput((out) => boots(out) === 1, 'the first boot', 60000);
      installed.upgrade();
      await waitUntil(() => app.stderr.includes(`[update] a new version was installed at ${installed.program}; restarting once the terminal is idle\n`), 'the upgrade to be noticed', app);
      await waitUntil(() => app.stderr.includes('[update] restarting into the installed version\n'), 'the idle restart', app);
      await app.waitForOutput((out) => boots(out) === 2, 'the new version to boot', 60000);
      expect(app.child.exitCode).toBeNull();
      // The same process now runs the file that is installed, not the replaced one.
      expect(readlinkSync(`/proc/${app.child.pid}/exe`)).toBe(installed.program);
    } finally {
      await app.stop();
      await bus.stop();
      installed.remove();
      home.remove();
    }
  }, 240000);

  test('a start of the new version hands its link to the new version, never to the old one', async () => {
    const home = new AppHome();
    const bus = await startSessionBus();
    const installed = new InstalledCopy();
    const env = home.env(bus.address);
    const app = Collected.spawn(installed.program, ['--resource-dir', home.resourceDir], env);
    try {
      await app.waitForOutput((out) => boots(out) === 1, 'the first boot', 60000);
      installed.upgrade();
      const second = Collected.spawn(installed.program, ['--resource-dir', home.resourceDir, 'brenko://pair?qr=after-upgrade'], env);
      expect(await second.exited).toBe(0);
      // Either the start takes over the old version, or the idle old version restarted first and got the link after.
      await waitUntil(
        () => app.stderr.includes('[update] a start of the installed version takes over\n') || app.stderr.includes('[update] restarting into the installed version\n'),
        'the old version to give way',
        app,
      );
      await app.waitForOutput((out) => boots(out) >= 2, 'the new version to boot', 60000);
      const afterRestart = () => app.stdout.slice(app.stdout.indexOf(BOOTED, app.stdout.indexOf(BOOTED) + 1));
      await app.waitForOutput(() => /\[deeplink\] (getCurrent \(cold start\)|onOpenUrl): \["brenko:\/\/pair\?qr=/.test(afterRestart()), 'the link to reach the new version', 60000);
      expect(readlinkSync(`/proc/${app.child.pid}/exe`)).toBe(installed.program);
    } finally {
      await app.stop();
      await bus.stop();
      installed.remove();
      home.remove();
    }
  }, 240000);
});
