import type { ReceiptPrinterSetting } from './commands';
import { openDrawer, PrinterError, printerErrorOf, printPage, printRaw, receiptPrinter } from './printer';
import { receiptPaymentsOf, type Receipt } from './receipt';
import { encodeReceiptEscPos } from './receiptEscPos';
import { receiptHtml } from './receiptHtml';

/** What became of a receipt: printed (with the job when the print service made one) or the printer's refusal. */
export type ReceiptOutcome = { printed: true; jobId: number | null } | { printed: false; error: PrinterError };

/** Length of a receipt page: enough for the header, the totals and a few lines per item. */
const pageLengthMm = (receipt: Receipt) => Math.min(3000, 120 + receipt.lines.length * 10);

/**
 * Prints a receipt on this terminal's receipt printer, the way it takes receipts (ESC/POS bytes or a page), and
 * kicks the drawer when asked (with the receipt on an ESC/POS printer; on its own after a page). Never throws: a
 * printer that cannot print is an outcome, and the sale it belongs to is not touched.
 */
export async function printReceipt(receipt: Receipt, { openCashDrawer = false } = {}): Promise<ReceiptOutcome> {
  const checked = receiptPaymentsOf(receipt);
  if ('problem' in checked) return { printed: false, error: new PrinterError('invalid-args', checked.problem) };
  let setting: ReceiptPrinterSetting | null;
  try {
    setting = await receiptPrinter();
  } catch (error) {
    return { printed: false, error: printerErrorOf(error) };
  }
  if (!setting) return { printed: false, error: printerErrorOf(new Error('no-printer: Nenhuma impressora de recibos configurada neste terminal')) };
  try {
    if (setting.mode === 'raw') {
      const bytes = encodeReceiptEscPos(receipt, { paperWidthMm: setting.paperWidthMm, openDrawer: openCashDrawer });
      const result = await printRaw(bytes, undefined, `Venda ${receipt.reference}`);
      return { printed: true, jobId: result.jobId };
    }
    const result = await printPage({
      html: receiptHtml(receipt),
      paper: { widthMm: setting.paperWidthMm, lengthMm: pageLengthMm(receipt) },
      marginMm: 3,
      jobName: `Venda ${receipt.reference}`,
    });
    if (openCashDrawer) await openDrawer().catch(() => undefined);
    return { printed: true, jobId: result.jobId };
  } catch (error) {
    return { printed: false, error: printerErrorOf(error) };
  }
}
