export { invoke, onHostEvent } from './bridge';
export { HOST_COMMAND_NAMES } from './commands';
export type {
  BaseDirectory,
  HostCommandArgs,
  HostCommandName,
  HostCommandResult,
  HostCommands,
  HostFetchArgs,
  HostFetchReply,
  HostHeaders,
  MenuItem,
  MfeCacheStats,
  Monitor,
  Position,
  ResourceId,
  Size,
  SqlExecuteResult,
  SqlRow,
} from './commands';
export { DesktopError, type DesktopErrorKind } from './errors';
export * as app from './app';
export * as event from './events';
export * as path from './path';
export * as webview from './webview';
export { DesktopWindow, getAllWindows, getCurrentWindow } from './window';
export {
  Menu,
  MENU_ACTIVATED_EVENT,
  onMenuActivated,
  onTrayActivated,
  TRAY_ACTIVATED_EVENT,
  TrayIcon,
  type MenuActivation,
  type TrayActivation,
} from './menu';
