import { useCallback } from 'react';

import { useShellNotification } from './useShellNotification';

export const ASYNC_FAILURE_MESSAGE = 'Falha ao executar a operação. Tente novamente.';

export interface AsyncNotificationOptions {
  successMessage?: string;
  successTitle?: string;
  errorTitle?: string;
}

/**
 * A runner that awaits `fn`, raises a success notice when asked to, and on
 * failure raises a generic notice (the detail goes to the console) and
 * re-throws.
 */
export function useAsyncWithNotification(options: AsyncNotificationOptions = {}) {
  const notification = useShellNotification();
  const { successMessage, successTitle, errorTitle } = options;
  return useCallback(
    async <T>(fn: () => Promise<T>): Promise<T> => {
      try {
        const result = await fn();
        if (successMessage) notification.success(successMessage, successTitle);
        return result;
      } catch (error) {
        console.error('[useAsyncWithNotification]', error);
        notification.error(ASYNC_FAILURE_MESSAGE, errorTitle);
        throw error;
      }
    },
    [notification, successMessage, successTitle, errorTitle],
  );
}
