import { redactSecrets } from '../logging/redactSecrets';
import { webviewLog, type WebviewLogLevel } from '../platform/host/hostCommands';
import { formatConsoleArg, formatConsoleLine, formatWindowError } from './consoleFormat';

export type SendLogLine = (level: WebviewLogLevel, message: string) => Promise<unknown>;

const CONSOLE_METHODS = ['log', 'info', 'warn', 'error'] as const;

/** Losing a line is acceptable; breaking the caller is not. */
function forward(send: SendLogLine, level: WebviewLogLevel, build: () => string): void {
  try {
    send(level, redactSecrets(build(), [])).catch(() => {});
  } catch {
    // formatting or the host call failed synchronously
  }
}

/** Mirrors console output and uncaught errors to the host's standard output. */
export function installConsoleBridge(send: SendLogLine = webviewLog, target: Console = console, win: Window = window): void {
  for (const method of CONSOLE_METHODS) {
    const previous = target[method];
    target[method] = (...args: unknown[]) => {
      previous.apply(target, args);
      forward(send, method, () => formatConsoleLine(args));
    };
  }
  win.addEventListener('error', (event: ErrorEvent) => forward(send, 'window-error', () => formatWindowError(event)));
  win.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) =>
    forward(send, 'unhandledrejection', () => formatConsoleArg(event.reason)),
  );
}
