import { useMemo } from 'react';

import { useShellErrors } from './ShellErrorProvider';
import type { ShellFatalState, ShellToastLevel } from './shellMessageTypes';

export interface ShellNotificationApi {
  notify(level: ShellToastLevel, message: string, title?: string): void;
  success(message: string, title?: string): void;
  info(message: string, title?: string): void;
  warning(message: string, title?: string): void;
  error(message: string, title?: string): void;
  fatal(state: ShellFatalState): void;
  clearFatal(): void;
}

export function useShellNotification(): ShellNotificationApi {
  const { pushToast, setFatal, clearFatal } = useShellErrors();
  return useMemo(() => {
    const notify = (level: ShellToastLevel, message: string, title?: string) => {
      pushToast(title === undefined ? { level, message } : { level, message, title });
    };
    return {
      notify,
      success: (message, title) => notify('success', message, title),
      info: (message, title) => notify('info', message, title),
      warning: (message, title) => notify('warning', message, title),
      error: (message, title) => notify('error', message, title),
      fatal: setFatal,
      clearFatal,
    };
  }, [pushToast, setFatal, clearFatal]);
}
