import ReceiptPrinterEncoder from '@point-of-sale/receipt-printer-encoder';

import { columnsFor, formatCents, formatIssuedAt, paymentRows, receiptPayments, type Receipt } from './receipt';

export interface EscPosOptions {
  paperWidthMm: 58 | 80;
  /** Kicks the cash drawer after the cut (cash sales). */
  openDrawer?: boolean;
}

/**
 * The receipt as ESC/POS bytes for a thermal printer: Portuguese text in code page 860, item columns, the total in
 * double size, a QR code, a CODE128 barcode, the cut and, for cash, the drawer pulse.
 */
export function encodeReceiptEscPos(receipt: Receipt, { paperWidthMm, openDrawer = false }: EscPosOptions): Uint8Array {
  const payments = receiptPayments(receipt);
  const columns = columnsFor(paperWidthMm);
  const encoder = new ReceiptPrinterEncoder({ language: 'esc-pos', columns, codepageMapping: 'epson', feedBeforeCut: 4 });
  encoder.initialize().codepage('cp860');
  encoder.align('center').bold(true).size(2, 2).line(receipt.storeName).size(1, 1).bold(false);
  for (const detail of receipt.storeDetails ?? []) encoder.line(detail);
  encoder.align('left').rule();
  encoder.line(`Venda: ${receipt.saleNumber ?? 'a confirmar'}`);
  encoder.line(`Ref.: ${receipt.reference}`);
  encoder.line(`${receipt.terminal ? `${receipt.terminal} · ` : ''}${formatIssuedAt(receipt.issuedAt)}`);
  encoder.rule();
  encoder.table(
    [
      { width: columns - 14, marginRight: 1, align: 'left' },
      { width: 13, align: 'right' },
    ],
    receipt.lines.flatMap((line) => [
      [line.description, formatCents(line.totalCents)],
      [`  ${line.quantity} x ${formatCents(line.unitPriceCents)}`, ''],
    ]),
  );
  encoder.rule();
  encoder.bold(true).size(1, 2);
  encoder.table([{ width: columns - 16, align: 'left' }, { width: 16, align: 'right' }], [['TOTAL', formatCents(receipt.totalCents)]]);
  encoder.size(1, 1).bold(false);
  encoder.table([{ width: columns - 16, align: 'left' }, { width: 16, align: 'right' }], paymentRows(payments));
  encoder.rule();
  encoder.align('center');
  if (receipt.qrCode) encoder.qrcode(receipt.qrCode, { model: 2, size: 6, errorlevel: 'm' });
  if (receipt.barcode) encoder.barcode(receipt.barcode, 'code128', { height: 60, text: true });
  for (const line of receipt.footer ?? []) encoder.line(line);
  encoder.newline().cut('partial');
  if (openDrawer) encoder.pulse(0, 50, 500);
  return encoder.encode();
}
