import type { FunctionalFieldDefinition } from '@mfe/functional-runtime';

type Draft = Record<string, unknown> | null | undefined;

/** Scalars compare by type and value; a record or list in the predicate never equals a draft value. */
function strictlyEqual(predicate: unknown, value: unknown): boolean {
  if (predicate !== null && typeof predicate === 'object') return false;
  return predicate === value;
}

export function isFieldVisible(field: FunctionalFieldDefinition, draft: Draft): boolean {
  const rule = field.visibleIf;
  if (!rule) return true;
  const value = draft ? draft[rule.key] : undefined;
  if ('equals' in rule && rule.equals !== undefined) return strictlyEqual(rule.equals, value);
  if ('notEquals' in rule && rule.notEquals !== undefined) return !strictlyEqual(rule.notEquals, value);
  return true;
}
