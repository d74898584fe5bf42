import { describe, expect, test, vi } from 'vitest';

import { formatConsoleArg, formatWindowError } from './consoleFormat';
import { installConsoleBridge, type SendLogLine } from './installConsoleBridge';

describe('formatting', () => {
  const circular: Record<string, unknown> = {};
  circular.self = circular;
  const error = new Error('boom');
  error.stack = 'Error: boom\n    at f (app://localhost/0.js:1:2)';

  test.each<[string, unknown, string]>([
    ['text', 'olá', 'olá'],
    ['error object', error, 'boom\nError: boom\n    at f (app://localhost/0.js:1:2)'],
    ['object', { a: [1, null] }, '{"a":[1,null]}'],
    ['circular object', circular, '[object Object]'],
    ['undefined', undefined, 'undefined'],
    ['BigInt', 10n, '10'],
  ])('%s', (_name, value, expected) => {
    expect(formatConsoleArg(value)).toBe(expected);
  });

  test('window errors carry location with defaults and the stack or value', () => {
    expect(formatWindowError({ message: 'Uncaught x', filename: 'app://localhost/0.js', lineno: 3, colno: 9, error })).toBe(
      `Uncaught x app://localhost/0.js:3:9 ${error.stack}`,
    );
    expect(formatWindowError({ message: 'Script error.', error: 'thrown text' })).toBe('Script error. ?:0:0 thrown text');
  });
});

function fakeConsole() {
  const calls: string[] = [];
  const target = {
    log: (...args: unknown[]) => calls.push(`log:${args.length}`),
    info: (...args: unknown[]) => calls.push(`info:${args.length}`),
    warn: (...args: unknown[]) => calls.push(`warn:${args.length}`),
    error: (...args: unknown[]) => calls.push(`error:${args.length}`),
  } as unknown as Console;
  return { target, calls };
}

describe('installConsoleBridge', () => {
  test('each console method runs first, then its line goes to the host, redacted', () => {
    const { target, calls } = fakeConsole();
    const send = vi.fn<SendLogLine>(async () => {
      calls.push('sent');
      return null;
    });
    installConsoleBridge(send, target, new EventTarget() as Window);
    target.warn('[deeplink] recebido', 'brenko://pair?qr=SEGREDO', { n: 1 });
    expect(calls).toEqual(['warn:3', 'sent']);
    expect(send).toHaveBeenCalledWith('warn', '[deeplink] recebido brenko://pair?qr=[redacted] {"n":1}');
  });

  test('a failing host call or formatter never reaches the caller', async () => {
    const { target, calls } = fakeConsole();
    const throwing = vi.fn<SendLogLine>(() => {
      throw new Error('no bridge');
    });
    installConsoleBridge(throwing, target, new EventTarget() as Window);
    const hostile = {
      toJSON() {
        throw new Error('no json');
      },
      toString() {
        throw new Error('no text');
      },
    };
    expect(() => target.error('x', hostile)).not.toThrow();
    expect(() => target.log('y')).not.toThrow();
    expect(calls).toEqual(['error:2', 'log:1']);

    const rejecting = vi.fn<SendLogLine>(() => Promise.reject(new Error('host gone')));
    const second = fakeConsole();
    installConsoleBridge(rejecting, second.target, new EventTarget() as Window);
    expect(() => second.target.info('z')).not.toThrow();
    await Promise.resolve();
  });

  test('uncaught errors and rejections are forwarded with their levels', () => {
    const { target } = fakeConsole();
    const send = vi.fn<SendLogLine>(async () => null);
    const win = new EventTarget() as Window;
    installConsoleBridge(send, target, win);
    const errorEvent = Object.assign(new Event('error'), { message: 'Uncaught boom', filename: 'f.js', lineno: 1, colno: 2, error: null });
    win.dispatchEvent(errorEvent);
    const rejection = Object.assign(new Event('unhandledrejection'), { reason: { code: 'E' } });
    win.dispatchEvent(rejection);
    expect(send.mock.calls).toEqual([
      ['window-error', 'Uncaught boom f.js:1:2 null'],
      ['unhandledrejection', '{"code":"E"}'],
    ]);
  });
});
