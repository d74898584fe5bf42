export type {
  PushToastInput,
  ShellErrorContextValue,
  ShellFatalState,
  ShellServerNotification,
  ShellToastItem,
  ShellToastLevel,
} from './shellMessageTypes';
export { SHELL_TOAST_LEVELS } from './shellMessageTypes';
export { DEFAULT_TOAST_DURATION_MS } from './toastRules';
export { ShellErrorProvider, useShellErrors } from './ShellErrorProvider';
export { useShellNotification, type ShellNotificationApi } from './useShellNotification';
export {
  ASYNC_FAILURE_MESSAGE,
  useAsyncWithNotification,
  type AsyncNotificationOptions,
} from './useAsyncWithNotification';
export {
  useNotificationStream,
  type NotificationStreamOptions,
  type NotificationStreamSource,
  type OpenNotificationStream,
} from './useNotificationStream';
export { shellErrorMessage } from './shellErrorMessage';
