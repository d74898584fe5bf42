export type ShellToastLevel = 'error' | 'warning' | 'info' | 'success';

export const SHELL_TOAST_LEVELS: readonly ShellToastLevel[] = ['error', 'warning', 'info', 'success'];

/** Covers the whole window; at most one at a time. */
export interface ShellFatalState {
  /** Lets whoever raised the state clear only its own. */
  key?: string;
  title: string;
  message: string;
  /** May contain line breaks, which are shown. */
  hint?: string;
}

export interface ShellToastItem {
  id: string;
  level: ShellToastLevel;
  title?: string;
  message: string;
}

export interface PushToastInput {
  level: ShellToastLevel;
  title?: string;
  message: string;
  durationMs?: number;
}

export interface ShellErrorContextValue {
  fatal: ShellFatalState | null;
  /** In the order pushed. */
  toasts: ShellToastItem[];
  setFatal(state: ShellFatalState): void;
  clearFatal(): void;
  clearFatalIfKey(key: string): void;
  /** Returns the new toast's id. */
  pushToast(input: PushToastInput): string;
  dismissToast(id: string): void;
}

/** A notice pushed by a back end over a server-sent event stream. */
export interface ShellServerNotification {
  level: ShellToastLevel;
  message: string;
  title?: string;
}
