import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { describe, expect, test } from 'vitest';

import { APP_TITLE, AppHome, CALL_HOST_JS, RunningApp, appBinary } from '../support/app';
import { Collected, startSessionBus } from '../support/processes';

const SLOW = 30000;

/** Every process below `root`, by walking the parent links of /proc. */
function descendants(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // gone meanwhile
    }
  }
  const found: number[] = [];
  const queue = [root];
  while (queue.length > 0) {
    for (const child of children.get(queue.shift()!) ?? []) {
      found.push(child);
      queue.push(child);
    }
  }
  return found;
}

function commandOf(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0]!;
  } catch {
    return '';
  }
}

/** The web processes (not the network process) that `root` started. */
function webProcesses(root: number): number[] {
  return descendants(root).filter((pid) => commandOf(pid).endsWith('WebKitWebProcess'));
}

async function waitUntil<T>(check: () => T | undefined, what: string, timeoutMs = SLOW): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = check();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function killWebProcess(root: number): Promise<number> {
  return waitUntil(() => {
    const [pid] = webProcesses(root);
    if (pid === undefined) return undefined;
    process.kill(pid, 'SIGKILL');
    return pid;
  }, 'a web process to kill');
}

const RELOADING = '[app] the web process crashed; reloading the page\n';
const reloads = (stderr: string) => stderr.split(RELOADING).length - 1;

const BOOTED = '[shell-desktop] bootstrap(): montando React...';
const boots = (stdout: string) => stdout.split(BOOTED).length - 1;

describe('a crashed web process', () => {
  test('is reported on stderr and the page boots again; more than three crashes within a minute end the host with 101', async () => {
    const home = new AppHome();
    const bus = await startSessionBus();
    try {
      const app = Collected.spawn(appBinary(), ['--resource-dir', home.resourceDir], home.env(bus.address));
      const killer = setTimeout(() => app.child.kill('SIGKILL'), 150000);
      for (let crash = 1; crash <= 4; crash += 1) {
        // Killed once its page is running: a crash, not a failed launch.
        await waitUntil(() => (boots(app.stdout) === crash ? true : undefined), `page boot ${crash}`);
        await killWebProcess(app.child.pid!);
        if (crash < 4) await waitUntil(() => (reloads(app.stderr) === crash ? true : undefined), `crash report ${crash}`);
      }
      const status = await app.exited;
      clearTimeout(killer);
      expect(status).toBe(101);
      expect(reloads(app.stderr)).toBe(3);
      expect(boots(app.stdout)).toBe(4);
      expect(app.stderr).toContain('[app] the web process crashed; more than 3 crashes within a minute, stopping\n');
    } finally {
      await bus.stop();
      home.remove();
    }
  }, 180000);
});

describe('a hung page', () => {
  test('stops answering the host\'s pings, is reported and reloaded in a new web process', async () => {
    const app = await RunningApp.launch();
    try {
      await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
      const hungProcess = webProcesses(app.driver.child.pid!);
      // The page's own thread spins after the script has returned its answer.
      await app.session.execute('setTimeout(() => { for (;;) {} }, 100); return true;');
      await waitUntil(
        () => (app.driver.stderr.includes('[app] the page stopped answering for 30 s; reloading the page\n') ? true : undefined),
        'the hang report',
        90000,
      );
      await app.driver.waitForOutput((out) => boots(out) === 2, 'the page to boot again', 60000);
      // The spinning web process was ended, not left running beside the new one.
      await waitUntil(() => (hungProcess.every((pid) => !webProcesses(app.driver.child.pid!).includes(pid)) ? true : undefined), 'the hung web process to end');
    } finally {
      await app.stop();
    }
  }, 180000);
});

describe('a crash of the host', () => {
  // SIGABRT: what an abort() and the unit's watchdog end the host with. SIGSEGV: a real invalid write on the main
  // loop (a test-only fault of the development build, armed by the environment; a SIGSEGV sent from outside would
  // be taken by the JavaScript engine's handler first). This machine has no systemd-coredump: the host's own
  // report is the path under test.
  test.each<[string, NodeJS.Signals, NodeJS.Signals, number]>([
    ['an abort', 'SIGABRT', 'SIGABRT', 6],
    ['a real memory fault', 'SIGUSR2', 'SIGSEGV', 11],
  ])('%s leaves a report (time, signal, build id) that the next start lists', async (_name, trigger, ended, number) => {
    const home = new AppHome();
    const bus = await startSessionBus();
    try {
      // No core file in the working directory: only the host's own report is under test.
      const crashed = Collected.spawn('bash', ['-c', 'ulimit -c 0 && exec "$0" "$@"', appBinary(), '--resource-dir', home.resourceDir], {
        ...home.env(bus.address),
        BRENKO_PDV_TEST_FAULT: 'sigusr2',
      });
      await crashed.waitForOutput((out) => boots(out) === 1, 'the first start to boot', SLOW);
      crashed.child.kill(trigger);
      await crashed.exited;
      expect(crashed.child.signalCode).toBe(ended);
    } finally {
      await bus.stop();
    }
    const app = await RunningApp.launch({ home });
    try {
      await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
      const buildId = await app.invoke('app.build_id');
      const version = await app.invoke('app.version');
      const listed = await app.invoke('crash.list');
      expect(listed).toMatchObject({ ok: true, value: { collector: 'host', kept: 10 } });
      const { reports } = (listed as { value: { reports: Array<Record<string, unknown>> } }).value;
      expect(reports).toHaveLength(1);
      expect(reports[0]).toMatchObject({
        signal: number,
        signalName: ended,
        source: 'host',
        version: (version as { value: string }).value,
        buildId: (buildId as { value: string }).value,
      });
      expect(Math.abs((reports[0]!.time as number) - Date.now())).toBeLessThan(5 * 60_000);
    } finally {
      await app.stop();
      home.remove();
    }
  }, 180000);
});

/** `systemd-analyze verify` of the packaged units, run on this build's executable: its exit and each line; null without systemd-analyze. */
function verifyUnits(): string[] | null {
  if (spawnSync('systemd-analyze', ['--version']).status !== 0) return null;
  const dir = mkdtempSync(path.join(tmpdir(), 'brenko-units-'));
  try {
    const files = ['brenko-pdv.service', 'brenko-pdv-failed.service'].map((name) => {
      const text = readFileSync(new URL(`../../packaging/debian/${name}`, import.meta.url), 'utf8');
      const file = path.join(dir, name);
      writeFileSync(file, text.replace(/^ExecStart=\/usr\/bin\/brenko-pdv\b/m, `ExecStart=${appBinary()}`));
      return file;
    });
    const run = spawnSync('systemd-analyze', ['verify', '--man=no', ...files], { encoding: 'utf8' });
    return [`exit ${run.status}`, ...`${run.stdout}\n${run.stderr}`.split('\n').filter((line) => line.trim() !== '')];
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe('a window closed by the page', () => {
  test('ends the host with status 102, which the unit restarts; only the operator\'s quit (0) is final', async () => {
    const app = await RunningApp.launch();
    try {
      await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
      await app.invoke('window.close', {}, 2000).catch(() => undefined);
      await waitUntil(() => (app.driver.stderr.includes('[app] the page closed the window; exit status 102\n') ? true : undefined), 'the page-close report');
    } finally {
      await app.stop().catch(() => undefined);
    }
    const unit = readFileSync(new URL('../../packaging/debian/brenko-pdv.service', import.meta.url), 'utf8');
    expect(unit).toMatch(/^Restart=always$/m);
    expect(unit).toMatch(/^RestartPreventExitStatus=0$/m);
    expect(unit).toMatch(/^Type=notify$/m);
    expect(unit).toMatch(/^WatchdogSec=\d+s$/m);
    expect(unit).toMatch(/^OnFailure=brenko-pdv-failed\.service$/m);
    // No user systemd can run here (no systemd as PID 1), so the restart itself is not shown: the units'
    // directives are checked as systemd reads them. The only complaints allowed are the keys systemd < 254
    // does not know yet.
    const verified = verifyUnits();
    if (verified !== null) expect(verified.filter((line) => !/Unknown key '(RestartSteps|RestartMaxDelaySec)'/.test(line))).toEqual(['exit 0']);
  }, 120000);
});

describe('text with a lone surrogate', () => {
  test('reaches the log, an SQL row and a vault record as U+FFFD', async () => {
    const home = new AppHome();
    const app = await RunningApp.launch({ home });
    try {
      await app.waitForTitle((title) => title === APP_TITLE, 'the boot page');
      // A string cut in the middle of an emoji, made in the page itself.
      const call = (cmd: string, args: Record<string, unknown>) =>
        app.session.executeAsync<{ ok: boolean; value?: unknown; error?: string }>(
          `const [cmd, argsJson, done] = arguments;
           const args = JSON.parse(argsJson, (key, value) => typeof value === 'string' ? value.replaceAll('<cut>', '\\uD83D') : value);
           ${CALL_HOST_JS}
           callHost(cmd, args).then((data) => {
             const value = data.ok && data.value && data.value.value instanceof Uint8Array ? new TextDecoder().decode(data.value.value) : data.value;
             done(data.ok ? { ok: true, value } : { ok: false, error: data.error });
           });`,
          cmd,
          JSON.stringify(args),
        );

      expect(await call('webview_log', { level: 'warn', message: 'venda 42 <cut>' })).toEqual({ ok: true, value: null });
      await app.driver.waitForOutput((out) => out.includes('[webview:warn] venda 42 \uFFFD\n'), 'the log line');

      const db = 'sqlite:tavrion-cache.db';
      expect(await call('sql.load', { db })).toMatchObject({ ok: true });
      expect(await call('sql.execute', { db, query: 'CREATE TABLE IF NOT EXISTS cut (value TEXT NOT NULL);', values: [] })).toMatchObject({ ok: true });
      expect(await call('sql.execute', { db, query: 'INSERT INTO cut (value) VALUES ($1);', values: ['nota <cut>'] })).toMatchObject({ ok: true });
      expect(await call('sql.select', { db, query: 'SELECT value FROM cut;', values: [] })).toEqual({ ok: true, value: [{ value: 'nota \uFFFD' }] });

      const opened = await call('vault.initialize', { path: 'e2e-cut.vault', password: 'senha <cut>' });
      expect(opened).toMatchObject({ ok: true });
      const vault = (opened.value as { vault: string }).vault;
      expect(await call('vault.create_client', { vault, client: 'c' })).toMatchObject({ ok: true });
      expect(await call('vault.insert', { vault, client: 'c', key: 'k <cut>', value: 'cliente <cut>' })).toMatchObject({ ok: true });
      expect(await call('vault.save', { vault })).toMatchObject({ ok: true });
      expect(await call('vault.get', { vault, client: 'c', key: 'k <cut>' })).toEqual({ ok: true, value: 'cliente \uFFFD' });
    } finally {
      await app.stop();
      home.remove();
    }
  });
});
