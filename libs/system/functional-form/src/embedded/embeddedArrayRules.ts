import { getFieldValidator, type PartyType } from '@mfe/functional-runtime';
import type { FlowCatalogEntry } from '../FlowCatalogProvider';
import { isRecord, textOf } from '../inputs/values';

export type Item = Record<string, unknown>;

export interface ItemKeys {
  code: string;
  value: string;
}

export interface PendingChanges {
  additions: Item[];
  updates: Item[];
  removals: Item[];
}

export function recordsOf(value: unknown): Item[] {
  return Array.isArray(value) ? value.filter(isRecord) : [];
}

/** Items compared by content: an equal list built anew is the same list. */
export function sameItems(a: Item[], b: Item[]): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

export function visibleCatalog(catalog: FlowCatalogEntry[], partyType: string): FlowCatalogEntry[] {
  return catalog.filter(
    (entry) => !entry.appliesTo || entry.appliesTo.length === 0 || partyType === '' || entry.appliesTo.includes(partyType as PartyType),
  );
}

/** Codes found more than once: a diff by code cannot tell such items apart. */
export function repeatedCodes(items: Item[], keys: ItemKeys): string[] {
  const seen = new Set<string>();
  const repeated = new Set<string>();
  for (const item of items) {
    const code = textOf(item[keys.code]);
    if (code === '') continue;
    if (seen.has(code)) repeated.add(code);
    seen.add(code);
  }
  return [...repeated];
}

export function pendingChanges(local: Item[], server: Item[], keys: ItemKeys): PendingChanges {
  const codeOf = (item: Item) => textOf(item[keys.code]);
  const serverByCode = new Map(server.filter((item) => codeOf(item) !== '').map((item) => [codeOf(item), item]));
  const localCodes = new Set(local.map(codeOf).filter((code) => code !== ''));
  const additions: Item[] = [];
  const updates: Item[] = [];
  for (const item of local) {
    const code = codeOf(item);
    if (code === '') continue;
    const before = serverByCode.get(code);
    if (!before) additions.push(item);
    else if (textOf(before[keys.value]) !== textOf(item[keys.value])) updates.push(item);
  }
  const removals = server.filter((item) => codeOf(item) !== '' && !localCodes.has(codeOf(item)));
  return { additions, updates, removals };
}

export function countPending(changes: PendingChanges): number {
  return changes.additions.length + changes.updates.length + changes.removals.length;
}

/** The first validator message of what will be persisted, as "${label}: ${err}". */
export function validatePending(changes: PendingChanges, catalog: FlowCatalogEntry[], keys: ItemKeys): string | null {
  for (const item of [...changes.additions, ...changes.updates]) {
    const entry = catalog.find((candidate) => candidate.typeCode === textOf(item[keys.code]));
    const validator = entry?.validator ? getFieldValidator(entry.validator) : undefined;
    if (!entry || !validator) continue;
    const err = validator.validate(item[keys.value]);
    if (err) return `${entry.label}: ${err}`;
  }
  return null;
}

export function addLineMessage(code: string, value: string, usedCodes: string[]): string | null {
  if (code === '') return 'Selecione um tipo antes de adicionar.';
  if (usedCodes.includes(code)) return `Tipo '${code}' já está na lista — edite a linha existente.`;
  if (value === '') return 'Informe o valor.';
  return null;
}

/**
 * After a save refreshed the server items, the operator's edits that were not
 * sent yet are replayed on top of them, so a partial save loses nothing.
 */
export function rebaseLocalItems(previousServer: Item[], local: Item[], nextServer: Item[], keys: ItemKeys): Item[] {
  const unsent = pendingChanges(local, previousServer, keys);
  const codeOf = (item: Item) => textOf(item[keys.code]);
  const result = nextServer.map((item) => ({ ...item }));
  const stillRemoved = new Set(
    unsent.removals.map(codeOf).filter((code) => nextServer.some((item) => codeOf(item) === code)),
  );
  const rebased = result.filter((item) => !stillRemoved.has(codeOf(item)));
  for (const update of unsent.updates) {
    const target = rebased.find((item) => codeOf(item) === codeOf(update));
    if (target) target[keys.value] = update[keys.value];
    else rebased.push({ ...update });
  }
  for (const addition of unsent.additions) {
    const target = rebased.find((item) => codeOf(item) === codeOf(addition));
    if (target) {
      if (textOf(target[keys.value]) !== textOf(addition[keys.value])) target[keys.value] = addition[keys.value];
    } else rebased.push({ ...addition });
  }
  return rebased;
}
