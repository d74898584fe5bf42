import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';

import type { PushToastInput, ShellErrorContextValue, ShellFatalState, ShellToastItem } from './shellMessageTypes';
import { createToastId, toastDurationMs } from './toastRules';

const ShellErrorContext = createContext<ShellErrorContextValue | null>(null);

const NOOP_VALUE: ShellErrorContextValue = {
  fatal: null,
  toasts: [],
  setFatal: () => {},
  clearFatal: () => {},
  clearFatalIfKey: () => {},
  pushToast: () => '',
  dismissToast: () => {},
};

export function ShellErrorProvider(props: { children?: ReactNode }) {
  const [fatal, setFatalState] = useState<ShellFatalState | null>(null);
  const [toasts, setToasts] = useState<ShellToastItem[]>([]);
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    const pending = timers.current;
    return () => {
      mounted.current = false;
      for (const timer of pending.values()) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const dismissToast = useCallback((id: string) => {
    const timer = timers.current.get(id);
    if (timer !== undefined) clearTimeout(timer);
    timers.current.delete(id);
    if (!mounted.current) return;
    setToasts((list) => list.filter((toast) => toast.id !== id));
  }, []);

  const pushToast = useCallback(
    (input: PushToastInput) => {
      const id = createToastId();
      const toast: ShellToastItem = { id, level: input.level, message: input.message };
      if (input.title !== undefined) toast.title = input.title;
      setToasts((list) => [...list, toast]);
      timers.current.set(
        id,
        setTimeout(() => dismissToast(id), toastDurationMs(input)),
      );
      return id;
    },
    [dismissToast],
  );

  const setFatal = useCallback((state: ShellFatalState) => setFatalState(state), []);
  const clearFatal = useCallback(() => setFatalState(null), []);
  const clearFatalIfKey = useCallback(
    (key: string) => setFatalState((current) => (current !== null && current.key === key ? null : current)),
    [],
  );

  const value = useMemo<ShellErrorContextValue>(
    () => ({ fatal, toasts, setFatal, clearFatal, clearFatalIfKey, pushToast, dismissToast }),
    [fatal, toasts, setFatal, clearFatal, clearFatalIfKey, pushToast, dismissToast],
  );
  return <ShellErrorContext.Provider value={value}>{props.children}</ShellErrorContext.Provider>;
}

export function useShellErrors(): ShellErrorContextValue {
  const value = useContext(ShellErrorContext);
  if (value) return value;
  // Server rendering has no window and no provider to speak of.
  if (typeof window === 'undefined') return NOOP_VALUE;
  throw new Error('useShellErrors must be used within ShellErrorProvider');
}
