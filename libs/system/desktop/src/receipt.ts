/** A sale's receipt as the till hands it to the printer, in cents and Brazilian Portuguese. */
export interface ReceiptLine {
  description: string;
  quantity: number;
  unitPriceCents: number;
  totalCents: number;
}

export type PaymentMethod = 'dinheiro' | 'cartao' | 'pix';

export interface Receipt {
  storeName: string;
  /** Address, tax id and such, one entry a line. */
  storeDetails?: string[];
  terminal?: string;
  lines: ReceiptLine[];
  totalCents: number;
  payment: { method: PaymentMethod; paidCents?: number; changeCents?: number };
  /** The till's own reference of the sale, known before the back end answers. */
  reference: string;
  /** The back end's number of the sale, when it is known. */
  saleNumber?: string | null;
  issuedAt: Date;
  /** Printed as a QR code (for example where to check the sale). */
  qrCode?: string;
  /** Printed as a CODE128 barcode (for example the reference, for returns). */
  barcode?: string;
  footer?: string[];
}

export const PAYMENT_LABELS: Record<PaymentMethod, string> = { dinheiro: 'Dinheiro', cartao: 'Cartão', pix: 'Pix' };

const BRL = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' });
/** "R$ 12,90", with a plain space. */
export const formatCents = (cents: number): string => BRL.format(cents / 100).replace(/\u00a0/g, ' ');

const DATE = new Intl.DateTimeFormat('pt-BR', { dateStyle: 'short', timeStyle: 'medium' });
export const formatIssuedAt = (date: Date): string => DATE.format(date);

/** Columns of font A on the usual rolls. */
export const columnsFor = (paperWidthMm: number): number => (paperWidthMm <= 58 ? 32 : 48);
