/** One console argument as text. */
export function formatConsoleArg(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value instanceof Error) return `${value.message}\n${value.stack ?? ''}`;
  try {
    const json = JSON.stringify(value);
    if (typeof json === 'string') return json;
  } catch {
    // circular, BigInt…: the plain string form below
  }
  return String(value);
}

export function formatConsoleLine(args: readonly unknown[]): string {
  return args.map(formatConsoleArg).join(' ');
}

export interface WindowErrorLike {
  message?: string;
  filename?: string;
  lineno?: number;
  colno?: number;
  error?: unknown;
}

/** "<message> <file>:<line>:<column> <stack or value>" for an uncaught error event. */
export function formatWindowError(event: WindowErrorLike): string {
  const location = `${event.filename || '?'}:${event.lineno || 0}:${event.colno || 0}`;
  const detail = event.error instanceof Error ? (event.error.stack ?? '') : formatConsoleArg(event.error);
  return [event.message ?? '', location, detail].join(' ');
}
