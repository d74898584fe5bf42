import type { TillMode, TillSession } from './tillSession';

export interface KeyHint {
  key: string;
  label: string;
}

type Command = (session: TillSession) => void;

/** The function keys of each mode: what the operator may press now, and what it does. */
const KEYS: Record<string, { label: string; modes: ReadonlyArray<TillMode['kind']>; run: Command }> = {
  F2: { label: 'Quantidade', modes: ['venda'], run: (s) => s.askQuantity() },
  F3: { label: 'Cancelar venda', modes: ['venda', 'pagamento'], run: (s) => s.cancelSale() },
  F4: { label: 'Pagamento', modes: ['venda', 'quantidade'], run: (s) => s.payment() },
  F5: { label: 'Dinheiro', modes: ['pagamento'], run: (s) => s.choosePayment('dinheiro') },
  F6: { label: 'Cancelar item', modes: ['venda', 'pagamento'], run: (s) => s.cancelItem() },
  F7: { label: 'Cartão', modes: ['pagamento'], run: (s) => s.choosePayment('cartao') },
  F8: { label: 'Consultar preço', modes: ['venda'], run: (s) => s.lookup() },
  F9: { label: 'Pix', modes: ['pagamento'], run: (s) => s.choosePayment('pix') },
  F10: { label: 'Finalizar', modes: ['pagamento'], run: (s) => s.finish() },
  Escape: { label: 'Voltar', modes: ['quantidade', 'peso', 'consulta', 'cancelar-item', 'cancelar-venda', 'supervisor', 'pagamento', 'pix'], run: (s) => s.back() },
};

/** The keys to list on screen in `mode`. */
export function keyHints(mode: TillMode): KeyHint[] {
  return Object.entries(KEYS)
    .filter(([, key]) => key.modes.includes(mode.kind))
    .map(([key, { label }]) => ({ key: key === 'Escape' ? 'Esc' : key, label }));
}

/** Runs the till command of a key; false when the key means nothing in this mode (the browser keeps it). */
export function runKey(session: TillSession, key: string): boolean {
  const command = KEYS[key];
  if (!command) return false;
  if (command.modes.includes(session.getState().mode.kind)) command.run(session);
  // A function key never reaches the browser (F5 would reload the page).
  return true;
}

/** What the till needs of a key event. */
export interface TillKeyEvent {
  key: string;
  target: EventTarget | null;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
  preventDefault(): void;
  stopPropagation(): void;
}

const isField = (target: EventTarget | null): boolean => {
  const element = target as HTMLElement | null;
  return !!element && (element.tagName === 'INPUT' || element.tagName === 'TEXTAREA' || element.tagName === 'SELECT' || element.isContentEditable === true);
};

/**
 * One key of the till, handled as it arrives: function keys run their command, Enter hands the input line to the
 * session and empties it, and a character typed while something else had the focus (a button the mouse left
 * focused) still lands in the input line. Nothing is deferred, so no key of a scanner's burst can be lost.
 */
export function handleTillKey(event: TillKeyEvent, input: HTMLInputElement | null, session: TillSession): void {
  if (runKey(session, event.key)) {
    event.preventDefault();
    event.stopPropagation();
    return;
  }
  if (!input) return;
  const submit = () => {
    event.preventDefault();
    const text = input.value;
    input.value = '';
    session.enter(text);
  };
  if (event.target === input) {
    if (event.key === 'Enter') submit();
    return;
  }
  // Another field (a dialog's) keeps its own keys.
  if (isField(event.target) || event.ctrlKey || event.altKey || event.metaKey) return;
  if (event.key === 'Enter') {
    submit();
    input.focus();
  } else if (event.key.length === 1) {
    event.preventDefault();
    input.value += event.key;
    input.focus();
  }
}
