import { printReceipt, type PaymentMethod, type Receipt, type ReceiptOutcome } from '@mfe/desktop';

import { lineTotalCents, type CartLine } from './cart';

/** The receipt of the last sale and what became of it; the till shows it and can print it again. */
export type ReceiptState =
  | { phase: 'none' }
  | { phase: 'printing'; receipt: Receipt }
  | { phase: 'printed'; receipt: Receipt; jobId: number | null }
  | { phase: 'failed'; receipt: Receipt; code: string; message: string };

export interface SaleForReceipt {
  lines: readonly CartLine[];
  totalCents: number;
  payment: PaymentMethod;
  reference: string;
  saleNumber: string | null;
  terminal: string;
}

export function receiptOf(sale: SaleForReceipt, issuedAt = new Date()): Receipt {
  return {
    storeName: 'Padaria Pão Dourado',
    storeDetails: ['Rua das Flores, 120 — Centro', 'CNPJ 12.345.678/0001-90'],
    terminal: sale.terminal,
    lines: sale.lines.map((line) => ({
      description: line.product.name,
      quantity: line.quantity,
      unitPriceCents: line.product.priceCents,
      totalCents: lineTotalCents(line),
    })),
    totalCents: sale.totalCents,
    payment: { method: sale.payment },
    reference: sale.reference,
    saleNumber: sale.saleNumber,
    issuedAt,
    qrCode: `https://padaria-demo.example/cupom/${encodeURIComponent(sale.reference)}`,
    barcode: sale.reference,
    footer: ['Obrigado pela preferência!'],
  };
}

/** A local reference for a sale, printed on the receipt before (and whether or not) the back end numbers it. */
export const newSaleReference = (): string => `L-${crypto.randomUUID().slice(0, 8).toUpperCase()}`;

type Listener = () => void;

/**
 * The till's receipts: prints one after each sale (kicking the drawer for cash) and reprints the last one. A
 * printer that cannot print is shown, never thrown: the sale is already recorded.
 */
export function createReceiptDesk(print: typeof printReceipt = printReceipt) {
  let state: ReceiptState = { phase: 'none' };
  const listeners = new Set<Listener>();
  const set = (next: ReceiptState) => {
    state = next;
    for (const listener of listeners) listener();
  };
  const run = async (receipt: Receipt, openCashDrawer: boolean): Promise<ReceiptOutcome> => {
    set({ phase: 'printing', receipt });
    const outcome = await print(receipt, { openCashDrawer });
    if (state.phase === 'printing' && state.receipt === receipt) {
      set(outcome.printed ? { phase: 'printed', receipt, jobId: outcome.jobId } : { phase: 'failed', receipt, code: outcome.error.code, message: outcome.error.message });
    }
    return outcome;
  };
  return {
    getState: () => state,
    subscribe(listener: Listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    printSale: (receipt: Receipt) => run(receipt, receipt.payment.method === 'dinheiro'),
    /** The last receipt again, without opening the drawer. */
    reprint: () => (state.phase === 'none' ? Promise.resolve(null) : run(state.receipt, false)),
  };
}

export type ReceiptDesk = ReturnType<typeof createReceiptDesk>;
