import type { PushToastInput, ShellToastLevel } from './shellMessageTypes';

export const DEFAULT_TOAST_DURATION_MS: Readonly<Record<ShellToastLevel, number>> = {
  error: 8000,
  warning: 6000,
  info: 4000,
  success: 4000,
};

export function toastDurationMs(input: PushToastInput): number {
  if (input.durationMs !== undefined) return input.durationMs;
  return DEFAULT_TOAST_DURATION_MS[input.level] ?? DEFAULT_TOAST_DURATION_MS.info;
}

/** A random UUID where the platform offers one. */
export function createToastId(now: () => number = Date.now, random: () => number = Math.random): string {
  const uuid = globalThis.crypto?.randomUUID;
  if (typeof uuid === 'function') return uuid.call(globalThis.crypto);
  return `toast_${now()}_${random().toString(36).slice(2, 9).padEnd(7, '0')}`;
}
