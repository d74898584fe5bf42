/** A sale's receipt as the till hands it to the printer, in cents and Brazilian Portuguese. */
export interface ReceiptLine {
  description: string;
  quantity: number;
  unitPriceCents: number;
  totalCents: number;
}

export type PaymentMethod = 'dinheiro' | 'cartao' | 'pix';

/** One payment of the sale; a split sale has several. Change is given only for cash. */
export interface ReceiptPayment {
  method: PaymentMethod;
  amountCents: number;
  /** Cash only: what went back to the customer out of this payment. */
  changeCents?: number;
}

/** A receipt lists at most this many payments. */
export const MAX_RECEIPT_PAYMENTS = 10;
/** Larger amounts are a mistake, not a sale (R$ 10 million). */
const MAX_RECEIPT_CENTS = 1_000_000_000;

export interface Receipt {
  storeName: string;
  /** Address, tax id and such, one entry a line. */
  storeDetails?: string[];
  terminal?: string;
  lines: ReceiptLine[];
  totalCents: number;
  /** The sale's only payment; `paidCents` defaults to the total. Give `payments` instead for a split sale. */
  payment?: { method: PaymentMethod; paidCents?: number; changeCents?: number };
  /** Every payment of the sale in the order taken (at most `MAX_RECEIPT_PAYMENTS`); wins over `payment`. */
  payments?: ReceiptPayment[];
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

const isCents = (value: unknown): value is number => Number.isSafeInteger(value) && (value as number) >= 0 && (value as number) <= MAX_RECEIPT_CENTS;

/** The receipt's payments as one list (the single `payment` of older callers included), or why they cannot print. */
export function receiptPaymentsOf(receipt: Receipt): { payments: ReceiptPayment[] } | { problem: string } {
  const given: ReceiptPayment[] | undefined =
    receipt.payments ??
    (receipt.payment
      ? [
          {
            method: receipt.payment.method,
            amountCents: receipt.payment.paidCents ?? receipt.totalCents,
            ...(receipt.payment.changeCents !== undefined ? { changeCents: receipt.payment.changeCents } : {}),
          },
        ]
      : undefined);
  if (!Array.isArray(given) || given.length === 0) return { problem: 'Recibo sem forma de pagamento' };
  if (given.length > MAX_RECEIPT_PAYMENTS) return { problem: `Recibo com mais de ${MAX_RECEIPT_PAYMENTS} pagamentos` };
  for (const [index, payment] of given.entries()) {
    const which = `Pagamento ${index + 1} do recibo`;
    if (!Object.hasOwn(PAYMENT_LABELS, payment?.method)) return { problem: `${which}: forma de pagamento desconhecida` };
    if (!isCents(payment.amountCents)) return { problem: `${which}: valor inválido` };
    if (payment.changeCents !== undefined) {
      if (payment.method !== 'dinheiro' && receipt.payments) return { problem: `${which}: troco só em dinheiro` };
      if (!isCents(payment.changeCents) || payment.changeCents > payment.amountCents) return { problem: `${which}: troco inválido` };
    }
  }
  return { payments: given.map(({ method, amountCents, changeCents }) => ({ method, amountCents, ...(changeCents !== undefined ? { changeCents } : {}) })) };
}

/** The receipt's payments; throws with the reason when they cannot be printed. */
export function receiptPayments(receipt: Receipt): ReceiptPayment[] {
  const checked = receiptPaymentsOf(receipt);
  if ('problem' in checked) throw new Error(checked.problem);
  return checked.payments;
}

/** Each payment as rows of label and amount, its change beneath it. */
export const paymentRows = (payments: readonly ReceiptPayment[]): Array<[string, string]> =>
  payments.flatMap((payment): Array<[string, string]> => [
    [PAYMENT_LABELS[payment.method], formatCents(payment.amountCents)],
    ...(payment.changeCents !== undefined ? [['Troco', formatCents(payment.changeCents)] as [string, string]] : []),
  ]);

const BRL = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' });
/** "R$ 12,90", with a plain space. */
export const formatCents = (cents: number): string => BRL.format(cents / 100).replace(/\u00a0/g, ' ');

const DATE = new Intl.DateTimeFormat('pt-BR', { dateStyle: 'short', timeStyle: 'medium' });
export const formatIssuedAt = (date: Date): string => DATE.format(date);

/** Columns of font A on the usual rolls. */
export const columnsFor = (paperWidthMm: number): number => (paperWidthMm <= 58 ? 32 : 48);
