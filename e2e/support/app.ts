import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import type { HostCommandArgs, HostCommandName } from '@mfe/desktop';

import { Collected, freePort, startSessionBus } from './processes';
import { WebDriverSession } from './webdriver';

export const APP_TITLE = 'Tavrion Shell (Desktop)';
export const VALID_DISTRIBUTION = readFileSync(new URL('../fixtures/distribution.json', import.meta.url), 'utf8');

export function appBinary(variant: 'main' | 'broken-entry' = 'main'): string {
  const binary = process.env.SHELL_E2E_BINARY;
  if (!binary) throw new Error('SHELL_E2E_BINARY is not set (run the suite through `make test`)');
  return variant === 'main' ? binary : path.join(path.dirname(binary), 'brenko-pdv-broken-entry');
}

/** One user's home for the app: XDG directories and a resource directory. */
export class AppHome {
  readonly root = mkdtempSync(path.join(tmpdir(), 'brenko-e2e-'));
  readonly resourceDir = path.join(this.root, 'resources');

  constructor(distribution: string | Buffer | null = VALID_DISTRIBUTION) {
    for (const dir of ['data', 'cache', 'config', 'resources', 'runtime']) mkdirSync(path.join(this.root, dir), { recursive: true });
    if (distribution !== null) this.writeDistribution(distribution);
  }

  writeDistribution(content: string | Buffer): void {
    writeFileSync(path.join(this.resourceDir, 'distribution.json'), content);
  }

  env(busAddress: string): NodeJS.ProcessEnv {
    return {
      ...process.env,
      XDG_DATA_HOME: path.join(this.root, 'data'),
      XDG_CACHE_HOME: path.join(this.root, 'cache'),
      XDG_CONFIG_HOME: path.join(this.root, 'config'),
      XDG_RUNTIME_DIR: path.join(this.root, 'runtime'),
      DBUS_SESSION_BUS_ADDRESS: busAddress,
      NO_AT_BRIDGE: '1',
      GTK_A11Y: 'none',
    };
  }

  /** Best effort: a web process that is still shutting down may write into the cache a moment longer. */
  remove(): void {
    try {
      rmSync(this.root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch {
      // Left for the system's temporary-file cleanup.
    }
  }
}

export type LaunchOptions = {
  home?: AppHome;
  args?: string[];
  variant?: 'main' | 'broken-entry';
  extraCaFile?: string | undefined;
};

/** The real executable, started and driven by WebKitWebDriver. */
export class RunningApp {
  private constructor(
    readonly session: WebDriverSession,
    readonly driver: Collected,
    readonly home: AppHome,
    readonly env: NodeJS.ProcessEnv,
    private readonly stopBus: () => Promise<void>,
    private readonly ownsHome: boolean,
  ) {}

  static async launch(options: LaunchOptions = {}): Promise<RunningApp> {
    const home = options.home ?? new AppHome();
    const bus = await startSessionBus();
    const env = home.env(bus.address);
    const port = await freePort();
    const driver = Collected.spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], env);
    const base = `http://127.0.0.1:${port}`;
    await waitForDriver(base, driver);
    const args = ['--automation', '--resource-dir', home.resourceDir, ...(options.extraCaFile ? ['--extra-ca-file', options.extraCaFile] : []), ...(options.args ?? [])];
    const session = await WebDriverSession.create(base, {
      'webkitgtk:browserOptions': { binary: appBinary(options.variant), args },
    });
    await session.setScriptTimeout(20000);
    return new RunningApp(session, driver, home, env, bus.stop, options.home === undefined);
  }

  /** stdout of the app (the driver passes its child's output through). */
  get stdout(): string {
    return this.driver.stdout;
  }

  waitForTitle(predicate: (title: string) => boolean, what: string): Promise<string> {
    return this.session.waitFor(async () => {
      const title = await this.session.title();
      return predicate(title) ? title : undefined;
    }, what);
  }

  /** Calls a host command the way the page does; returns {ok, value|error}. */
  invoke<K extends HostCommandName>(cmd: K, args?: HostCommandArgs<K>, timeoutMs = 5000): Promise<InvokeOutcome> {
    return this.invokeUnchecked(cmd, args ?? {}, timeoutMs);
  }

  /** Like {@link invoke}, for calls that send a name or arguments the host must refuse. */
  invokeUnchecked(cmd: string, args: unknown = {}, timeoutMs = 5000): Promise<InvokeOutcome> {
    return this.session.executeAsync<InvokeOutcome>(INVOKE_SCRIPT, cmd, args, timeoutMs);
  }

  /** Starts the program a second time in the same user session. */
  secondStart(args: string[]): Collected {
    return Collected.spawn(appBinary(), args, this.env);
  }

  async stop(): Promise<void> {
    await this.session.close();
    await this.driver.stop();
    await this.stopBus();
    if (this.ownsHome) this.home.remove();
  }
}

export type InvokeOutcome = { ok: true; value: unknown } | { ok: false; error: string } | { timeout: true };

/**
 * Page script text defining `callHost(cmd, args)`: posts a raw bridge call the
 * way the page's desktop library does, with a port of its own, and resolves
 * with the relay's reply ({ok, value} or {ok, error}) that comes back on it.
 */
export const CALL_HOST_JS = `
const callHost = (cmd, args, extra = {}) => new Promise((resolve) => {
  const channel = new MessageChannel();
  channel.port1.onmessage = (event) => { channel.port1.close(); resolve(event.data); };
  window.postMessage({ type: 'brenko:invoke', cmd, args, ...extra }, '*', [channel.port2]);
});
`;

const INVOKE_SCRIPT = `
const [cmd, args, timeoutMs, callback] = arguments;
${CALL_HOST_JS}
let answered = false;
const done = (outcome) => { if (!answered) { answered = true; callback(outcome); } };
const timer = setTimeout(() => done({ timeout: true }), timeoutMs);
callHost(cmd, args).then((data) => {
  clearTimeout(timer);
  done(data.ok ? { ok: true, value: data.value } : { ok: false, error: data.error });
});
`;

async function waitForDriver(base: string, driver: Collected): Promise<void> {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    try {
      const response = await fetch(`${base}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`WebKitWebDriver did not start: ${driver.stderr}`);
}

/** Names of the top-level windows on the X display (what a window manager would show). */
export function nativeWindowTitles(): string[] {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  return [...tree.matchAll(/^\s+0x[0-9a-f]+ "((?:[^"\\]|\\.)*)":/gm)].map((match) => match[1]!);
}

/** The host process WebKitWebDriver started for `app`: the one that holds the SQLite files and the vault. */
export function appPid(app: RunningApp): number {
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
