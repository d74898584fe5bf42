import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { APP_TITLE, AppHome, nativeWindowTitles } from '../support/app';
import { Collected, startSessionBus } from '../support/processes';

// The Debian package, installed on this machine with dpkg and purged afterwards.
const PACKAGE = 'brenko-pdv';
const deb = process.env.SHELL_PACKAGE_DEB;
const asRoot = process.getuid?.() === 0;
const withSudo = !asRoot && spawnSync('sudo', ['-n', 'true']).status === 0;
const skipReason = !deb
  ? 'SHELL_PACKAGE_DEB is not set; `make package-test` builds the package and runs this file'
  : !asRoot && !withSudo
    ? 'installing the package needs root or sudo without a password'
    : undefined;
if (skipReason) console.warn(`package.e2e: skipped: ${skipReason}`);

const SLOW = 90000;

function privileged(command: string, args: string[]): string {
  const [program, all] = asRoot ? [command, args] : ['sudo', ['-n', command, ...args]];
  return execFileSync(program, all, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

function installed(): boolean {
  const status = spawnSync('dpkg-query', ['-W', '-f=${Status}', PACKAGE], { encoding: 'utf8' });
  return status.status === 0 && status.stdout.includes('install ok installed');
}

async function waitFor<T>(probe: () => T | undefined, what: string, timeoutMs = SLOW): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

/**
 * The next version of the package, derived from the built one: the same files
 * with the version bumped in its control data and in the executable's own
 * version string (same length), so that an upgrade replaces the installed
 * executable with a different file that reports the new version.
 */
function repackWithBumpedVersion(debPath: string, dir: string): { deb: string; version: string } {
  const tree = path.join(dir, 'tree');
  execFileSync('dpkg-deb', ['-R', debPath, tree]);
  const controlPath = path.join(tree, 'DEBIAN', 'control');
  const control = readFileSync(controlPath, 'utf8');
  const current = /^Version: (.+)$/m.exec(control)![1]!;
  const last = current.at(-1)!;
  if (!/[0-8]/.test(last)) throw new Error(`cannot bump ${current} in place`);
  const version = current.slice(0, -1) + String(Number(last) + 1);
  writeFileSync(controlPath, control.replace(/^Version: .+$/m, `Version: ${version}`));
  const program = path.join(tree, 'usr', 'bin', PACKAGE);
  const bytes = readFileSync(program);
  // The version text ends with its NUL; what stands before it may be another constant's last byte, so only a
  // version-like neighbour (a digit or a dot) rules a match out.
  const from = Buffer.from(`${current}\0`);
  const versionChar = (byte: number | undefined) => byte !== undefined && ((byte >= 0x30 && byte <= 0x39) || byte === 0x2e);
  let replaced = 0;
  for (let at = bytes.indexOf(from); at >= 0; at = bytes.indexOf(from, at + 1)) {
    if (versionChar(bytes[at - 1])) continue;
    Buffer.from(`${version}\0`).copy(bytes, at);
    replaced += 1;
  }
  if (replaced === 0) throw new Error(`the executable holds no version string ${current}`);
  writeFileSync(program, bytes);
  const sums = execFileSync('bash', ['-c', 'cd "$0" && find usr -type f -print0 | sort -z | xargs -0 md5sum', tree], { encoding: 'utf8' });
  writeFileSync(path.join(tree, 'DEBIAN', 'md5sums'), sums);
  const deb = path.join(dir, `${PACKAGE}_${version}.deb`);
  execFileSync('dpkg-deb', ['--root-owner-group', '-Zxz', '--build', tree, deb], { stdio: 'ignore' });
  return { deb, version };
}

describe.skipIf(skipReason !== undefined)('the installed package', () => {
  let installedBefore = false;
  let distribution: { identifier: string; icons: Record<string, string>; deeplinkScheme: string };
  let resourceDir: string;

  beforeAll(() => {
    installedBefore = installed();
    privileged('dpkg', ['-i', deb!]);
    const files = execFileSync('dpkg', ['-L', PACKAGE], { encoding: 'utf8' }).split('\n');
    const document = files.find((file) => /^\/usr\/share\/[^/]+\/distribution\.json$/.test(file));
    if (!document) throw new Error(`the package installs no distribution.json:\n${files.join('\n')}`);
    distribution = JSON.parse(readFileSync(document, 'utf8'));
    resourceDir = path.dirname(document);
  }, SLOW);

  afterAll(() => {
    // A package the machine had before the test stays installed (in the tested version).
    if (!installedBefore && installed()) privileged('dpkg', ['--purge', PACKAGE]);
  }, SLOW);

  test('puts the icons of every size the distribution names in the hicolor theme, and its paths lead to them', () => {
    const { identifier, icons } = distribution;
    expect(resourceDir).toBe(`/usr/share/${identifier}`);
    expect(Object.keys(icons).length).toBeGreaterThan(0);
    for (const [size, file] of Object.entries(icons)) {
      const themed = `/usr/share/icons/hicolor/${size}/apps/${identifier}.${size === 'scalable' ? 'svg' : 'png'}`;
      expect(existsSync(themed), themed).toBe(true);
      expect(readFileSync(path.join(resourceDir, file)).equals(readFileSync(themed)), file).toBe(true);
      if (size !== 'scalable') {
        // PNG header: width and height at bytes 16 and 20.
        const png = readFileSync(themed);
        expect([png.readUInt32BE(16), png.readUInt32BE(20)].join('x'), themed).toBe(size);
      }
    }
    const entry = readFileSync(`/usr/share/applications/${identifier}.desktop`, 'utf8');
    expect(entry).toMatch(/^Exec=brenko-pdv %u$/m);
    expect(entry).toMatch(new RegExp(`^MimeType=x-scheme-handler/${distribution.deeplinkScheme};$`, 'm'));
    expect(entry).toMatch(new RegExp(`^Icon=${identifier.replace(/\./g, '\\.')}$`, 'm'));
  });

  test('--help is a production command line and the manual page describes the same options', () => {
    const help = execFileSync('brenko-pdv', ['--help'], { encoding: 'utf8' });
    expect(help).toMatch(/^Usage: brenko-pdv /);
    const options = [...help.matchAll(/^ {2}(?:-\w, )? *(--[\w-]+)/gm)].map((match) => match[1]);
    expect(options).toEqual(['--help', '--version']);
    const manual = execFileSync('man', ['-P', 'cat', 'brenko-pdv'], { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C', MANWIDTH: '100' } });
    for (const option of options) expect(manual).toContain(option);
    expect(manual).not.toMatch(/--automation|--extra-ca-file|--resource-dir/);
    const version = execFileSync('dpkg-query', ['-W', '-f=${Version}', PACKAGE], { encoding: 'utf8' });
    // One version: the package's and the executable's, with the commit it was built from.
    const reported = execFileSync('brenko-pdv', ['--version'], { encoding: 'utf8' });
    expect(reported.startsWith(`brenko-pdv ${version} (build `)).toBe(true);
    expect(reported).toMatch(/ \(build ([0-9a-f]{12}|unknown)\)\n$/);
  });

  test('the installed executable links none of the development hooks', () => {
    // It comes from the same host build as the development executable; only its settings unit differs, and that
    // leaves the crash tests' fault out of the link.
    const program = readFileSync('/usr/bin/brenko-pdv');
    for (const marker of ['BRENKO_PDV_TEST_FAULT', 'writing into a page without access']) {
      expect(program.includes(marker), marker).toBe(false);
    }
  });

  test('opens its window, owns brenko: links through the installed entry and receives a link opened with gio', async () => {
    const { identifier } = distribution;
    const home = new AppHome(null);
    const bus = await startSessionBus();
    const env = { ...home.env(bus.address), XDG_DATA_DIRS: '/usr/local/share:/usr/share' };
    // What a run from a build tree leaves behind: it would hide the installed entry.
    const userEntry = path.join(home.root, 'data', 'applications', `${identifier}.desktop`);
    mkdirSync(path.dirname(userEntry), { recursive: true });
    writeFileSync(userEntry, '[Desktop Entry]\nType=Application\nName=old\nExec=/nonexistent/brenko-pdv %u\nX-Written-At-Start=true\n');

    const app = Collected.spawn('brenko-pdv', ['brenko://pair?qr=first-start'], env);
    try {
      // The cold-start link is logged once the page has read the installed
      // distribution.json and listens for links handed over later.
      await app.waitForOutput((out) => out.includes('[deeplink] getCurrent (cold start)'), 'the page to read its start link', SLOW);
      await waitFor(() => (nativeWindowTitles().includes(APP_TITLE) ? true : undefined), `a window titled "${APP_TITLE}"`);

      expect(existsSync(userEntry)).toBe(false);
      const handler = execFileSync('xdg-mime', ['query', 'default', 'x-scheme-handler/brenko'], { encoding: 'utf8', env }).trim();
      expect(handler).toBe(`${identifier}.desktop`);
      expect(readFileSync(path.join(home.root, 'config', 'mimeapps.list'), 'utf8')).toContain(`x-scheme-handler/brenko=${identifier}.desktop`);

      const opened = spawnSync('gio', ['open', 'brenko://pair?qr=from-the-desktop'], { encoding: 'utf8', env, timeout: SLOW });
      expect(opened.status, opened.stderr).toBe(0);
      await app.waitForOutput((out) => /\[deeplink\] onOpenUrl: \["brenko:\/\/pair\?qr=/.test(out), 'the running instance to get the link', SLOW);
      expect(app.child.exitCode).toBeNull();
    } finally {
      await app.stop();
      await bus.stop();
      home.remove();
    }
  }, SLOW * 3);
  test('an upgrade to the next package version restarts the idle running terminal into it', async () => {
    const work = mkdtempSync(path.join(tmpdir(), 'brenko-repack-'));
    const home = new AppHome(null);
    const bus = await startSessionBus();
    const env = { ...home.env(bus.address), XDG_DATA_DIRS: '/usr/local/share:/usr/share' };
    privileged('dpkg', ['-i', deb!]);
    const next = repackWithBumpedVersion(deb!, work);
    const app = Collected.spawn('brenko-pdv', [], env);
    try {
      await app.waitForOutput((out) => out.includes('[shell-desktop] bootstrap(): montando React...'), 'the installed version to boot', SLOW);
      privileged('dpkg', ['-i', next.deb]);
      expect(execFileSync('brenko-pdv', ['--version'], { encoding: 'utf8' })).toMatch(new RegExp(`^brenko-pdv ${next.version.replace(/[.+]/g, '\\$&')} `));
      await waitFor(() => (app.stderr.includes('[update] restarting into the installed version\n') ? true : undefined), 'the running terminal to restart', SLOW);
      await app.waitForOutput((out) => out.split('[shell-desktop] bootstrap(): montando React...').length === 3, 'the new version to boot', SLOW);
      expect(app.child.exitCode).toBeNull();
      expect(readlinkSync(`/proc/${app.child.pid}/exe`)).toBe('/usr/bin/brenko-pdv');
    } finally {
      await app.stop();
      await bus.stop();
      home.remove();
      rmSync(work, { recursive: true, force: true });
    }
  }, SLOW * 4);
});
