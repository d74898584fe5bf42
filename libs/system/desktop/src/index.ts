export { invoke, onHostEvent } from './bridge';
export { HOST_COMMAND_NAMES } from './commands';
export type {
  AppEventName,
  BaseDirectory,
  CrashReport,
  CrashReportList,
  DeviceTokenAnswer,
  HeartbeatAnswer,
  HostCommandArgs,
  HostCommandName,
  HostCommandResult,
  HostCommands,
  HostFetchArgs,
  HostFetchReply,
  HostHeaders,
  ImageSource,
  MenuItem,
  MfeCacheStats,
  PagePrintArgs,
  PagePrintResult,
  PrinterInfo,
  PrinterList,
  PrinterStatus,
  PrinterStatusCode,
  PrinterTarget,
  RawPrintResult,
  ReceiptPrinterSetting,
  Monitor,
  Position,
  PublicIdentity,
  ResourceId,
  Size,
  SqlExecuteResult,
  TrayIconSource,
  SqlRow,
  SqlStatement,
} from './commands';
export { DesktopError, type DesktopErrorKind } from './errors';
export * as app from './app';
export * as event from './events';
export * as path from './path';
export * as webview from './webview';
export { DesktopWindow, getAllWindows, getCurrentWindow } from './window';
export {
  Image,
  Menu,
  MENU_ACTIVATED_EVENT,
  onMenuActivated,
  onTrayActivated,
  TRAY_ACTIVATED_EVENT,
  TrayIcon,
  type MenuActivation,
  type TrayActivation,
  type TrayIconLook,
} from './menu';
export * as printer from './printer';
export { PrinterError, printerErrorOf, type PrinterErrorCode } from './printer';
export {
  columnsFor,
  formatCents,
  MAX_RECEIPT_PAYMENTS,
  PAYMENT_LABELS,
  receiptPaymentsOf,
  type PaymentMethod,
  type Receipt,
  type ReceiptLine,
  type ReceiptPayment,
} from './receipt';
export { encodeReceiptEscPos, type EscPosOptions } from './receiptEscPos';
export { receiptHtml } from './receiptHtml';
export { printReceipt, type ReceiptOutcome } from './printReceipt';
