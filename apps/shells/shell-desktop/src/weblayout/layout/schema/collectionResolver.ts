import type { MfeEntry } from '@mfe/mfe-loader';
import { isRecord } from '../jsonHelpers';
import type { WebSlotProps } from '../types';
import { resolveNodeList, resolveText, resolveValue, type ResolverContext, type SchemaNode } from './expressions';

function permitted(entry: MfeEntry, permissions: readonly string[]): boolean {
  return !Array.isArray(entry.requires) || entry.requires.every((permission) => permissions.includes(permission));
}

function byMenuOrderThenLabel(a: MfeEntry, b: MfeEntry): number {
  const orderA = typeof a.menuOrder === 'number' ? a.menuOrder : undefined;
  const orderB = typeof b.menuOrder === 'number' ? b.menuOrder : undefined;
  if (orderA !== orderB) {
    if (orderA === undefined) return 1;
    if (orderB === undefined) return -1;
    return orderA - orderB;
  }
  return String(a.label ?? '').localeCompare(String(b.label ?? ''));
}

function mfeItem(entry: MfeEntry): SchemaNode {
  return { label: entry.label, path: { type: 'mfe', id: entry.id } };
}

/** The menu entries of the MFE list the operator may see; libraries have no screen and never show. */
function mfeListItems(slotProps: WebSlotProps, groupBy: string | undefined): SchemaNode[] {
  const permissions = slotProps.permissions ?? [];
  const entries = slotProps.mfeList
    .filter((entry) => entry.kind !== 'library' && permitted(entry, permissions))
    .sort(byMenuOrderThenLabel);
  if (groupBy !== 'category') return entries.map(mfeItem);
  const groups = new Map<string, MfeEntry[]>();
  for (const entry of entries) {
    const category = typeof entry.category === 'string' ? entry.category : '';
    groups.set(category, [...(groups.get(category) ?? []), entry]);
  }
  return [...groups].flatMap(([category, members]) => [
    ...(category ? [{ type: 'category-header', label: category }] : []),
    ...members.map(mfeItem),
  ]);
}

/** The items a collection node draws, from an expression, a named source or its own `items`. */
export function resolveCollectionItems(node: SchemaNode, slotProps: WebSlotProps, context: ResolverContext): SchemaNode[] {
  // The slot resolves its node tree before drawing it, so an expression source may already be its array.
  const fromExpression = typeof node.source === 'string' && node.source.startsWith('$') ? resolveValue(node.source, context) : node.source;
  if (Array.isArray(fromExpression)) return fromExpression.filter(isRecord);
  switch (resolveText(node.source, context)) {
    case 'mfeList':
      return mfeListItems(slotProps, resolveText(node.groupBy, context));
    case 'themes':
      return slotProps.availableThemes.map((theme) => ({ label: theme, value: theme }));
    case 'sublayouts':
      return slotProps.availableSublayouts.map((sublayout) => ({ label: sublayout, value: sublayout }));
    default:
      return resolveNodeList(resolveValue(node.items, context));
  }
}
