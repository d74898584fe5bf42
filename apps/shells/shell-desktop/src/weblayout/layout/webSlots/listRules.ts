/** The row a key moves the focus to in a list of `count` rows, or null for a key the list leaves alone. */
export function nextRowIndex(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case 'ArrowDown':
      return Math.min(current + 1, count - 1);
    case 'ArrowUp':
      return Math.max(current - 1, 0);
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

export type ListState = 'loading' | 'forbidden' | 'error' | 'stale' | 'ready';

export interface ListFacts {
  busy: boolean;
  loaded: boolean;
  forbidden: boolean;
  error: string | null;
  stale: boolean;
  rows: number;
}

/** What a list screen shows: never "0 clientes" before the first answer, never an empty list for a refusal. */
export function listState(facts: ListFacts): ListState {
  if (facts.forbidden) return 'forbidden';
  if (facts.rows === 0 && !facts.loaded && facts.error === null) return 'loading';
  if (facts.error !== null && facts.rows === 0) return 'error';
  if (facts.stale || facts.error !== null) return 'stale';
  return facts.busy && facts.rows === 0 ? 'loading' : 'ready';
}

/** "12 clientes", "3 de 12 clientes" while a search narrows them. */
export function listHeadline(name: string, shown: number, total: number): string {
  return shown === total ? `${total} ${name}` : `${shown} de ${total} ${name}`;
}
