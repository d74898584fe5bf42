import { spawn, type ChildProcess } from 'node:child_process';
import { appendFileSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';

// When set (`make e2e-sanitize`), every child's standard error is also kept in a file of its own there: a
// sanitizer report the app writes while it stops must outlive the test that saw it.
const KEPT_STDERR_DIR = process.env.SHELL_E2E_STDERR_DIR;

/** A free TCP port on loopback. */
export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

/** A child process whose output is collected as text. */
export class Collected {
  stdout = '';
  stderr = '';
  readonly exited: Promise<number | null>;

  constructor(readonly child: ChildProcess) {
    child.stdout?.setEncoding('utf8').on('data', (chunk: string) => (this.stdout += chunk));
    const kept = KEPT_STDERR_DIR && child.pid !== undefined ? path.join(KEPT_STDERR_DIR, `${path.basename(child.spawnfile)}.${child.pid}`) : undefined;
    child.stderr?.setEncoding('utf8').on('data', (chunk: string) => {
      this.stderr += chunk;
      if (kept) appendFileSync(kept, chunk);
    });
    this.exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve(signal ? null : code)));
  }

  static spawn(command: string, args: string[], env: NodeJS.ProcessEnv): Collected {
    return new Collected(spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] }));
  }

  async waitForOutput(predicate: (stdout: string) => boolean, what: string, timeoutMs = 10000): Promise<void> {
    const deadline = Date.now() + timeoutMs;
    while (!predicate(this.stdout)) {
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; stdout so far:\n${this.stdout}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async stop(signal: NodeJS.Signals = 'SIGTERM', graceMs = 3000): Promise<void> {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return;
    this.child.kill(signal);
    const timer = setTimeout(() => this.child.kill('SIGKILL'), graceMs);
    await this.exited;
    clearTimeout(timer);
  }
}

/** A private session bus, so that app instances of different tests never meet. */
export async function startSessionBus(): Promise<{ address: string; stop: () => Promise<void> }> {
  const bus = Collected.spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], process.env);
  await bus.waitForOutput((out) => out.includes('\n'), 'the session bus address');
  return { address: bus.stdout.trim().split('\n')[0]!, stop: () => bus.stop() };
}
