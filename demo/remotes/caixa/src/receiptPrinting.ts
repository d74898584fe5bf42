import { printReceipt, type Receipt, type ReceiptLine, type ReceiptOutcome, type ReceiptPayment } from '@mfe/desktop';

import { formatMoney, formatWeight, type Payment, type PricedSale } from './rules';

/** The receipt of the last sale and what became of it; the till shows it and can print it again. */
export type ReceiptState =
  | { phase: 'none' }
  | { phase: 'printing'; receipt: Receipt }
  | { phase: 'printed'; receipt: Receipt; jobId: number | null }
  | { phase: 'failed'; receipt: Receipt; code: string; message: string };

export interface SaleForReceipt {
  priced: PricedSale;
  payments: readonly Payment[];
  changeCents: number;
  reference: string;
  saleNumber: string | null;
  terminal: string;
  operatorName: string | null;
}

/** Every payment in the order taken; the change is given out of the last cash payment. */
export function receiptPaymentsOfSale(payments: readonly Payment[], changeCents: number): ReceiptPayment[] {
  const lastCash = payments.map((payment) => payment.method).lastIndexOf('dinheiro');
  return payments.map((payment, index) => (index === lastCash ? { ...payment, changeCents } : { ...payment }));
}

/** The receipt of a priced sale: weighed lines with their weight, promotions as their own lines, every payment. */
export function receiptOf(sale: SaleForReceipt, issuedAt = new Date()): Receipt {
  const lines: ReceiptLine[] = [];
  for (const line of sale.priced.lines) {
    lines.push(
      line.unit === 'kg'
        ? { description: `${line.name} ${formatWeight(line.quantity)} x ${formatMoney(line.unitPriceCents)}/kg`, quantity: 1, unitPriceCents: line.grossCents, totalCents: line.grossCents }
        : { description: line.name, quantity: line.quantity, unitPriceCents: line.unitPriceCents, totalCents: line.grossCents },
    );
    if (line.discountCents > 0) lines.push({ description: `Desconto ${line.promotion ?? ''}`.trim(), quantity: 1, unitPriceCents: -line.discountCents, totalCents: -line.discountCents });
  }
  return {
    storeName: 'Padaria Pão Dourado',
    storeDetails: ['Rua das Flores, 120 — Centro', 'CNPJ 12.345.678/0001-90'],
    terminal: sale.terminal,
    lines,
    totalCents: sale.priced.totalCents,
    payments: receiptPaymentsOfSale(sale.payments, sale.changeCents),
    reference: sale.reference,
    saleNumber: sale.saleNumber,
    issuedAt,
    qrCode: `https://padaria-demo.example/cupom/${encodeURIComponent(sale.reference)}`,
    barcode: sale.reference,
    footer: [
      ...(sale.priced.discountCents > 0 ? [`Você economizou ${formatMoney(sale.priced.discountCents)}`] : []),
      ...(sale.operatorName ? [`Operador: ${sale.operatorName}`] : []),
      'Obrigado pela preferência!',
    ],
  };
}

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
    // The same sale's receipt may have taken the back end's number meanwhile.
    if (state.phase === 'printing' && state.receipt.reference === receipt.reference) {
      const current = state.receipt;
      set(outcome.printed ? { phase: 'printed', receipt: current, jobId: outcome.jobId } : { phase: 'failed', receipt: current, code: outcome.error.code, message: outcome.error.message });
    }
    return outcome;
  };
  return {
    getState: () => state,
    subscribe(listener: Listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    printSale: (receipt: Receipt, openCashDrawer: boolean) => run(receipt, openCashDrawer),
    /** Another receipt again (a sale of the shift, the closing slip), without opening the drawer. */
    printAgain: (receipt: Receipt) => run(receipt, false),
    /** The back end's number of a sale: the last receipt, when it is that sale's, carries it from now on. */
    noteNumber(reference: string, number: string) {
      if (state.phase === 'none' || state.receipt.reference !== reference || state.receipt.saleNumber) return;
      set({ ...state, receipt: { ...state.receipt, saleNumber: number } });
    },
    /** The last receipt again, without opening the drawer. */
    reprint: () => (state.phase === 'none' ? Promise.resolve(null) : run(state.receipt, false)),
  };
}

export type ReceiptDesk = ReturnType<typeof createReceiptDesk>;
