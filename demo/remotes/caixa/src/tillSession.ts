import { catalogIndexer } from './catalogIndex';
import {
  formatMoney,
  formatWeight,
  parseMoney,
  parseScanLine,
  parseWeightGrams,
  settlePayments,
  type Payment,
  type PaymentMethod,
  type PricedSale,
  type Product,
  type PromotionRule,
  type SaleItem,
  type Settlement,
} from './rules';

export type { Payment, PaymentMethod, SaleItem, Settlement };
export const METHOD_LABELS: Record<PaymentMethod, string> = { dinheiro: 'Dinheiro', cartao: 'Cartão', pix: 'Pix' };

/** What the till asks for on its one input line. */
export type TillMode =
  | { kind: 'venda' }
  | { kind: 'quantidade' }
  | { kind: 'peso'; product: Product }
  | { kind: 'consulta' }
  | { kind: 'cancelar-item' }
  | { kind: 'cancelar-venda' }
  | { kind: 'supervisor'; action: GuardedAction; reason: string; checking: boolean }
  | { kind: 'pagamento'; method: PaymentMethod }
  | { kind: 'cartao'; amountCents: number }
  | { kind: 'pix'; amountCents: number }
  | { kind: 'finalizando' };

/** A cancellation that may need a supervisor's code. */
export type GuardedAction = { kind: 'item'; code: string; name: string } | { kind: 'venda' };

export interface TillMessage {
  tone: 'info' | 'success' | 'error';
  text: string;
}

export interface FinishedSale {
  items: SaleItem[];
  priced: PricedSale;
  payments: Payment[];
  settlement: Settlement;
  /** Who authorised a cancellation during the sale, if anyone did. */
  supervisorId: string | null;
}

export interface RecordedSale {
  reference: string;
  totalCents: number;
  changeCents: number;
}

export interface TillData {
  catalog: readonly Product[];
  rules: readonly PromotionRule[];
}

export type SupervisorCheck = { ok: true; supervisorId: string; name: string } | { ok: false; message: string };

export interface TillDeps {
  data(): TillData;
  now(): Date;
  checkSupervisor(code: string): Promise<SupervisorCheck>;
  /** Records the sale (durably) and starts its receipt; rejects when it could not be recorded. */
  recordSale(sale: FinishedSale): Promise<RecordedSale>;
  /** The external card terminal: resolves once it approved or declined the amount. */
  cardTerminal(amountCents: number): Promise<{ approved: boolean; message?: string }>;
}

export interface TillState {
  mode: TillMode;
  items: SaleItem[];
  priced: PricedSale | null;
  /** The quantity F2 set for the next product. */
  pendingQuantity: number | null;
  payments: Payment[];
  settlement: Settlement | null;
  message: TillMessage | null;
  /** The product the price lookup found. */
  lookup: Product | null;
  lastSale: RecordedSale | null;
  /** Products added since the till opened: each accepted entry counts once. */
  entries: number;
  supervisorId: string | null;
  /** Why the last attempt to record the sale failed; the sale is still on screen. */
  saleFailure: string | null;
}

/** Cancelling a line or a sale worth more than this needs a supervisor. */
export const SUPERVISOR_LIMIT_CENTS = 5000;
const MAX_LINES = 200;
const MAX_UNITS = 999;
const MAX_GRAMS = 50000;

const idle: TillMode = { kind: 'venda' };

export function findProduct(catalog: readonly Product[], code: string): Product | undefined {
  return catalog.find((product) => product.code === code) ?? catalog.find((product) => product.barcode === code);
}

/** What the input line asks for in each mode. */
export function promptOf(mode: TillMode): string {
  switch (mode.kind) {
    case 'venda':
      return 'Código ou código de barras';
    case 'quantidade':
      return 'Quantidade do próximo item';
    case 'peso':
      return `Peso em kg de ${mode.product.name} (${formatMoney(mode.product.priceCents)}/kg)`;
    case 'consulta':
      return 'Consultar preço: código, código de barras ou nome';
    case 'cancelar-item':
      return 'Número do item a cancelar';
    case 'cancelar-venda':
      return 'Cancelar a venda inteira? Enter confirma, Esc volta';
    case 'supervisor':
      return 'Código do supervisor';
    case 'pagamento':
      return `Valor em ${METHOD_LABELS[mode.method]} (Enter: o que falta)`;
    case 'cartao':
      return 'Aguardando maquininha…';
    case 'pix':
      return 'Pix: Enter quando o pagamento aparecer no aplicativo do banco';
    case 'finalizando':
      return 'Registrando a venda…';
  }
}

type Listener = () => void;

/**
 * The till's sale: what the operator typed, scanned, weighed and paid, driven by the one input line and the
 * function keys. The screen is a view of this object; every entry is handled synchronously, so a burst of scans
 * is never lost to a render in between.
 */
export function createTillSession(deps: TillDeps) {
  let state: TillState = {
    mode: idle,
    items: [],
    priced: null,
    pendingQuantity: null,
    payments: [],
    settlement: null,
    message: null,
    lookup: null,
    lastSale: null,
    entries: 0,
    supervisorId: null,
    saleFailure: null,
  };
  const listeners = new Set<Listener>();
  const set = (patch: Partial<TillState>) => {
    state = { ...state, ...patch };
    for (const listener of listeners) listener();
  };
  const info = (text: string): TillMessage => ({ tone: 'info', text });
  const error = (text: string): TillMessage => ({ tone: 'error', text });

  const settle = (totalCents: number, payments: Payment[]): Settlement | { error: string } => settlePayments(totalCents, payments);

  const indexOf = catalogIndexer();
  const catalogIndex = () => {
    const { catalog, rules } = deps.data();
    return indexOf(catalog, rules);
  };

  /** Prices `items` with the back end's rules; null with the reason when they cannot be. */
  function price(items: SaleItem[]): PricedSale | { error: string } {
    return catalogIndex().price(items, deps.now());
  }

  function withItems(items: SaleItem[], message: TillMessage | null, counted: boolean): boolean {
    const priced = price(items);
    if ('error' in priced) {
      set({ message: error(priced.error) });
      return false;
    }
    const settlement = state.payments.length > 0 ? settle(priced.totalCents, state.payments) : null;
    set({
      items,
      priced: items.length > 0 ? priced : null,
      settlement: settlement && !('error' in settlement) ? settlement : null,
      message,
      entries: counted ? state.entries + 1 : state.entries,
      lastSale: items.length > 0 ? null : state.lastSale,
    });
    return true;
  }

  function add(product: Product, quantity: number): boolean {
    if (state.mode.kind === 'pagamento' || state.mode.kind === 'cartao' || state.mode.kind === 'pix' || state.mode.kind === 'finalizando') {
      set({ message: error('Pagamento em andamento: Esc volta à venda para incluir itens') });
      return false;
    }
    const max = product.unit === 'kg' ? MAX_GRAMS : MAX_UNITS;
    const index = state.items.findIndex((item) => item.code === product.code);
    const current = index >= 0 ? state.items[index]!.quantity : 0;
    if (current + quantity > max) {
      set({ message: error(product.unit === 'kg' ? `Peso acima do limite de ${MAX_GRAMS / 1000} kg por item` : `Quantidade acima do limite de ${MAX_UNITS} por item`) });
      return false;
    }
    if (index < 0 && state.items.length >= MAX_LINES) {
      set({ message: error(`O cupom chegou ao limite de ${MAX_LINES} itens`) });
      return false;
    }
    const items = index >= 0 ? state.items.map((item, i) => (i === index ? { ...item, quantity: current + quantity } : item)) : [...state.items, { code: product.code, quantity }];
    const amount = product.unit === 'kg' ? formatWeight(quantity) : `${quantity} ×`;
    return withItems(items, info(`${amount} ${product.name}`), true);
  }

  function enterSale(text: string) {
    if (text === '') return;
    const scan = parseScanLine(text);
    if (!scan) {
      set({ message: error(`Código inválido: ${text.slice(0, 32)}`) });
      return;
    }
    const product = catalogIndex().find(scan.code);
    if (!product) {
      set({ message: error(`Produto não encontrado: ${scan.code.slice(0, 32)}`), pendingQuantity: null });
      return;
    }
    if (!product.active) {
      set({ message: error(`Produto inativo: ${product.name}`), pendingQuantity: null });
      return;
    }
    const quantity = state.pendingQuantity !== null && !text.includes('*') ? state.pendingQuantity * scan.quantity : scan.quantity;
    if (product.unit === 'kg') {
      if (quantity !== 1) {
        set({ message: error(`${product.name} é vendido por peso: informe o peso em kg`), pendingQuantity: null, mode: { kind: 'peso', product } });
        return;
      }
      set({ mode: { kind: 'peso', product }, pendingQuantity: null, message: info(`${product.name}: ${formatMoney(product.priceCents)}/kg`) });
      return;
    }
    if (add(product, quantity)) set({ pendingQuantity: null });
  }

  function needsSupervisor(action: GuardedAction): string | null {
    if (state.payments.length > 0) return 'há pagamento lançado nesta venda';
    const total = action.kind === 'venda' ? (state.priced?.totalCents ?? 0) : (state.priced?.lines.find((line) => line.code === action.code)?.totalCents ?? 0);
    return total > SUPERVISOR_LIMIT_CENTS ? `valor acima de ${formatMoney(SUPERVISOR_LIMIT_CENTS)}` : null;
  }

  function perform(action: GuardedAction) {
    if (action.kind === 'venda') {
      set({ items: [], priced: null, payments: [], settlement: null, pendingQuantity: null, mode: idle, message: info('Venda cancelada'), supervisorId: null });
      return;
    }
    const items = state.items.filter((item) => item.code !== action.code);
    set({ mode: idle });
    withItems(items, info(`Item cancelado: ${action.name}`), false);
  }

  function guard(action: GuardedAction) {
    const reason = needsSupervisor(action);
    if (reason) set({ mode: { kind: 'supervisor', action, reason, checking: false }, message: info(`Cancelamento precisa de supervisor: ${reason}`) });
    else perform(action);
  }

  async function checkSupervisor(code: string, action: GuardedAction) {
    if (code === '') return;
    set({ mode: { kind: 'supervisor', action, reason: state.mode.kind === 'supervisor' ? state.mode.reason : '', checking: true } });
    let check: SupervisorCheck;
    try {
      check = await deps.checkSupervisor(code);
    } catch {
      check = { ok: false, message: 'Não foi possível verificar o código do supervisor' };
    }
    if (state.mode.kind !== 'supervisor') return;
    if (!check.ok) {
      set({ mode: { ...state.mode, checking: false }, message: error(check.message) });
      return;
    }
    set({ supervisorId: check.supervisorId });
    perform(action);
    set({ message: info(`${state.message?.text ?? 'Cancelado'} · autorizado por ${check.name}`) });
  }

  function addPayment(payment: Payment) {
    const priced = state.priced;
    if (!priced) return;
    const payments = [...state.payments, payment];
    const settlement = settle(priced.totalCents, payments);
    if ('error' in settlement) {
      set({ mode: { kind: 'pagamento', method: payment.method }, message: error(settlement.error) });
      return;
    }
    set({ payments, settlement, mode: { kind: 'pagamento', method: 'dinheiro' }, message: info(`${METHOD_LABELS[payment.method]}: ${formatMoney(payment.amountCents)}`) });
    if (settlement.covered) void finish();
  }

  async function finish() {
    const { priced, settlement } = state;
    if (!priced || state.items.length === 0) return;
    if (!settlement || !settlement.covered) {
      set({ message: error(`Valor recebido menor que o total: faltam ${formatMoney(settlement?.remainingCents ?? priced.totalCents)}`) });
      return;
    }
    const sale: FinishedSale = { items: state.items, priced, payments: state.payments, settlement, supervisorId: state.supervisorId };
    set({ mode: { kind: 'finalizando' }, message: info('Registrando a venda…') });
    try {
      const recorded = await deps.recordSale(sale);
      set({
        mode: idle,
        items: [],
        priced: null,
        payments: [],
        settlement: null,
        supervisorId: null,
        lastSale: recorded,
        saleFailure: null,
        message: { tone: 'success', text: `Venda ${recorded.reference} registrada.${recorded.changeCents > 0 ? ` Troco ${formatMoney(recorded.changeCents)}` : ''}` },
      });
    } catch (failure) {
      // The sale stays on screen, whole: the operator can try again.
      const text = `Venda não registrada: ${failure instanceof Error ? failure.message : String(failure)}`;
      set({ mode: { kind: 'pagamento', method: 'dinheiro' }, message: error(text), saleFailure: text });
    }
  }

  async function payByCard(amountCents: number) {
    set({ mode: { kind: 'cartao', amountCents }, message: info('Aguardando maquininha…') });
    let outcome: { approved: boolean; message?: string };
    try {
      outcome = await deps.cardTerminal(amountCents);
    } catch {
      outcome = { approved: false, message: 'Maquininha sem resposta' };
    }
    if (state.mode.kind !== 'cartao') return;
    if (!outcome.approved) {
      // Nothing is recorded for a declined charge: the operator tries again or takes another method.
      set({ mode: { kind: 'pagamento', method: 'cartao' }, message: error(`Cartão recusado${outcome.message ? `: ${outcome.message}` : ''}. Tente de novo ou escolha outra forma de pagamento`) });
      return;
    }
    addPayment({ method: 'cartao', amountCents });
  }

  function enterPayment(text: string, method: PaymentMethod) {
    const priced = state.priced;
    if (!priced) return;
    const remaining = state.settlement?.remainingCents ?? priced.totalCents;
    const amount = text === '' ? remaining : parseMoney(text);
    if (amount === null || amount <= 0) {
      set({ message: error(`Valor inválido: ${text.slice(0, 20)}`) });
      return;
    }
    if (remaining <= 0) {
      void finish();
      return;
    }
    if (method !== 'dinheiro' && amount > remaining) {
      set({ message: error(`${METHOD_LABELS[method]} não pode passar do que falta (${formatMoney(remaining)})`) });
      return;
    }
    if (method === 'cartao') void payByCard(amount);
    else if (method === 'pix') set({ mode: { kind: 'pix', amountCents: amount }, message: info(`Pix de ${formatMoney(amount)}: mostre o QR code ao cliente`) });
    else addPayment({ method: 'dinheiro', amountCents: amount });
  }

  function startPayment() {
    if (state.mode.kind === 'pagamento') {
      void finish();
      return;
    }
    if (state.mode.kind !== 'venda' && state.mode.kind !== 'quantidade') return;
    if (state.items.length === 0) {
      set({ message: error('Nenhum item no cupom') });
      return;
    }
    set({ mode: { kind: 'pagamento', method: 'dinheiro' }, pendingQuantity: null, message: null });
  }

  return {
    getState: () => state,
    subscribe(listener: Listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    /** Why an update restart must wait, or null. */
    busyReason: (): string | null =>
      state.items.length > 0 || state.payments.length > 0 || state.mode.kind === 'finalizando' ? 'venda em andamento' : null,
    /** The input line's Enter. */
    enter(raw: string) {
      const text = raw.trim();
      const mode = state.mode;
      switch (mode.kind) {
        case 'venda':
          enterSale(text);
          return;
        case 'quantidade': {
          const quantity = /^\d{1,3}$/.test(text) ? Number(text) : 0;
          if (quantity < 1) {
            set({ message: error(`Quantidade inválida: ${text.slice(0, 20)}`) });
            return;
          }
          set({ pendingQuantity: quantity, mode: idle, message: info(`Quantidade ${quantity} ×: passe ou digite o produto`) });
          return;
        }
        case 'peso': {
          const grams = parseWeightGrams(text);
          if (grams === null) {
            set({ message: error(`Peso inválido: ${text.slice(0, 20)} (use kg, como 0,350)`) });
            return;
          }
          if (add(mode.product, grams)) set({ mode: idle });
          return;
        }
        case 'consulta': {
          if (text === '') return;
          const catalog = deps.data().catalog;
          const needle = text.toLocaleLowerCase('pt-BR');
          const found = findProduct(catalog, text) ?? catalog.find((product) => product.name.toLocaleLowerCase('pt-BR').includes(needle));
          set({ lookup: found ?? null, message: found ? null : error(`Produto não encontrado: ${text.slice(0, 32)}`) });
          return;
        }
        case 'cancelar-item': {
          const number = /^\d{1,3}$/.test(text) ? Number(text) : 0;
          const line = state.priced?.lines[number - 1];
          if (!line) {
            set({ message: error(`Item inexistente: ${text.slice(0, 10)}`) });
            return;
          }
          guard({ kind: 'item', code: line.code, name: line.name });
          return;
        }
        case 'cancelar-venda':
          guard({ kind: 'venda' });
          return;
        case 'supervisor':
          if (!mode.checking) void checkSupervisor(text, mode.action);
          return;
        case 'pagamento':
          enterPayment(text, mode.method);
          return;
        case 'pix':
          addPayment({ method: 'pix', amountCents: mode.amountCents });
          return;
        case 'cartao':
        case 'finalizando':
          return;
      }
    },
    /** A tap on the product grid. */
    pick(product: Product) {
      if (product.unit === 'kg') {
        if (state.mode.kind === 'venda' || state.mode.kind === 'peso') set({ mode: { kind: 'peso', product }, message: info(`${product.name}: ${formatMoney(product.priceCents)}/kg`) });
        return;
      }
      if (add(product, state.pendingQuantity ?? 1)) set({ pendingQuantity: null, mode: idle });
    },
    /** F2 */
    askQuantity() {
      if (state.mode.kind === 'venda') set({ mode: { kind: 'quantidade' }, message: null });
    },
    /** F4: into payment, or (in payment) finish. */
    payment: startPayment,
    /** The coupon's button: into the payment, then the rest in the chosen method. */
    primary() {
      if (state.mode.kind === 'pagamento') enterPayment('', state.mode.method);
      else startPayment();
    },
    choosePayment(method: PaymentMethod) {
      if (state.mode.kind === 'pagamento') set({ mode: { kind: 'pagamento', method }, message: null });
    },
    /** F6 */
    cancelItem() {
      if (state.mode.kind !== 'venda' && state.mode.kind !== 'pagamento') return;
      if (state.items.length === 0) {
        set({ message: error('Nenhum item no cupom') });
        return;
      }
      set({ mode: { kind: 'cancelar-item' }, message: null });
    },
    /** F3 */
    cancelSale() {
      if (state.items.length === 0 || state.mode.kind === 'finalizando' || state.mode.kind === 'cartao') return;
      set({ mode: { kind: 'cancelar-venda' }, message: null });
    },
    /** F8 */
    lookup() {
      if (state.mode.kind === 'venda') set({ mode: { kind: 'consulta' }, lookup: null, message: null });
    },
    /** Esc: one step back. */
    back() {
      const mode = state.mode;
      if (mode.kind === 'finalizando' || mode.kind === 'cartao') return;
      if (mode.kind === 'pix') set({ mode: { kind: 'pagamento', method: 'pix' }, message: info('Pix cancelado') });
      else if (mode.kind === 'supervisor' && mode.checking) return;
      else set({ mode: idle, pendingQuantity: null, lookup: null, message: null });
    },
    finish,
  };
}

export type TillSession = ReturnType<typeof createTillSession>;
