/**
 * The terminal's printers: the system's print queues, pages printed without a dialog, raw ESC/POS jobs for
 * thermal receipt printers, the cash drawer and the receipt printer's status.
 */
import { invoke } from './bridge';
import type {
  PagePrintArgs,
  PagePrintResult,
  PrinterInfo,
  PrinterList,
  PrinterStatus,
  PrinterTarget,
  RawPrintResult,
  ReceiptPrinterSetting,
} from './commands';
import { DesktopError } from './errors';

/** Why a print failed, for the till to act on; `message` is the operator's text. */
export type PrinterErrorCode =
  | 'no-printer'
  | 'unknown-printer'
  | 'paper-out'
  | 'cover-open'
  | 'offline'
  | 'timeout'
  | 'no-drawer'
  | 'invalid-args'
  | 'failed';

const CODES = new Set<PrinterErrorCode>(['no-printer', 'unknown-printer', 'paper-out', 'cover-open', 'offline', 'timeout', 'no-drawer', 'failed']);

export class PrinterError extends Error {
  override readonly name = 'PrinterError';
  constructor(
    readonly code: PrinterErrorCode,
    message: string,
  ) {
    super(message);
  }
}

/** Reads the host's "<code>: <message>" refusals; anything else stays a failure with the host's text. */
export function printerErrorOf(error: unknown): PrinterError {
  if (error instanceof PrinterError) return error;
  const text = error instanceof Error ? error.message : String(error);
  if (error instanceof DesktopError && error.kind === 'invalid-args') return new PrinterError('invalid-args', text);
  const match = /^([a-z-]+): (.*)$/s.exec(text);
  if (match && CODES.has(match[1] as PrinterErrorCode)) return new PrinterError(match[1] as PrinterErrorCode, match[2] ?? text);
  return new PrinterError('failed', text);
}

async function call<T>(run: () => Promise<T>): Promise<T> {
  try {
    return await run();
  } catch (error) {
    throw printerErrorOf(error);
  }
}

export const listPrinters = (): Promise<PrinterList> => call(() => invoke('printer.list'));
export const printerState = (name: string): Promise<PrinterInfo> => call(() => invoke('printer.state', { name }));
export const receiptPrinter = (): Promise<ReceiptPrinterSetting | null> => call(() => invoke('printer.receipt_printer'));
export const setReceiptPrinter = (setting: ReceiptPrinterSetting | null): Promise<ReceiptPrinterSetting | null> =>
  call(() => invoke('printer.set_receipt_printer', { setting }));
/** Prints without a dialog; the current page when no `html` is given. */
export const printPage = (args: PagePrintArgs): Promise<PagePrintResult> => call(() => invoke('printer.print_page', args));
/** Sends ESC/POS bytes; the receipt printer when no target is given. A printer out of paper gets nothing. */
export const printRaw = (data: Uint8Array, target?: PrinterTarget, jobName?: string): Promise<RawPrintResult> =>
  call(() => invoke('printer.print_raw', { data, ...(target ? { target } : {}), ...(jobName ? { jobName } : {}) }));
export const openDrawer = (target?: PrinterTarget): Promise<RawPrintResult> =>
  call(() => invoke('printer.open_drawer', target ? { target } : {}));
export const printerStatus = (target?: PrinterTarget): Promise<PrinterStatus> =>
  call(() => invoke('printer.status', target ? { target } : {}));
