import type { MfeEntry } from '@mfe/mfe-loader';
import { isRecord } from '../jsonHelpers';
import type { SchemaNode } from '../schema/expressions';

export const MENU_STYLE_KEYS = [
  'container',
  'sectionLabel',
  'topItem',
  'topItemActive',
  'topItemIcon',
  'groupTrigger',
  'groupTriggerIcon',
  'groupTriggerLabel',
  'groupChevron',
  'groupPanel',
  'groupItem',
  'groupItemActive',
  'groupItemIcon',
] as const;

type MenuStyles = Record<(typeof MENU_STYLE_KEYS)[number], Record<string, unknown>>;

interface MenuItem {
  id: string;
  label: string;
  icon: string;
  route?: string;
  mfeId?: string;
  /** Permissions the operator must all hold for the item to show. */
  requires?: string[];
}
interface MenuGroup {
  id: string;
  label: string;
  icon: string;
  defaultOpen: boolean;
  items: MenuItem[];
}
type MenuSection = { id: string; label?: string | undefined } & ({ kind: 'items'; items: MenuItem[] } | { kind: 'groups'; groups: MenuGroup[] });

export interface MenuDescription {
  structure: { id: string; sections: MenuSection[] };
  styles: MenuStyles;
  icons: { groupChevron: string };
}

const fail = (message: string): never => {
  throw new Error(`backoffice-menu: ${message}`);
};

const isText = (value: unknown): value is string => typeof value === 'string' && value.trim().length > 0;

function record(value: unknown, path: string): Record<string, unknown> {
  return isRecord(value) ? value : fail(`${path} must be an object.`);
}

function text(owner: Record<string, unknown>, path: string, key: string): string {
  const value = owner[key];
  return isText(value) ? value : fail(`${path}.${key} must be a non-empty string.`);
}

function list(owner: Record<string, unknown>, path: string, key: string): unknown[] {
  const value = owner[key];
  return Array.isArray(value) ? value : fail(`${path}.${key} must be an array.`);
}

function item(value: unknown, path: string): MenuItem {
  const raw = record(value, path);
  const base: MenuItem = { id: text(raw, path, 'id'), label: text(raw, path, 'label'), icon: text(raw, path, 'icon') };
  if (raw.requires !== undefined) base.requires = list(raw, path, 'requires').map((value, index) => (isText(value) ? value : fail(`${path}.requires[${index}] must be a non-empty string.`)));
  if (raw.route !== undefined) return { ...base, route: text(raw, path, 'route') };
  return { ...base, mfeId: text(raw, path, 'mfeId') };
}

function items(owner: Record<string, unknown>, path: string): MenuItem[] {
  return list(owner, path, 'items').map((value, index) => item(value, `${path}.items[${index}]`));
}

function group(value: unknown, path: string): MenuGroup {
  const raw = record(value, path);
  const id = text(raw, path, 'id');
  const label = text(raw, path, 'label');
  const icon = text(raw, path, 'icon');
  if (typeof raw.defaultOpen !== 'boolean') fail(`${path}.defaultOpen must be a boolean.`);
  return { id, label, icon, defaultOpen: raw.defaultOpen as boolean, items: items(raw, path) };
}

function section(value: unknown, path: string): MenuSection {
  const raw = record(value, path);
  const id = text(raw, path, 'id');
  const label = typeof raw.label === 'string' ? raw.label : undefined;
  if (raw.kind === 'items') return { id, label, kind: 'items', items: items(raw, path) };
  if (raw.kind === 'groups') {
    return { id, label, kind: 'groups', groups: list(raw, path, 'groups').map((entry, index) => group(entry, `${path}.groups[${index}]`)) };
  }
  return fail(`${path}.kind must be "items" or "groups", got ${JSON.stringify(raw.kind) ?? 'undefined'}.`);
}

/** The menu description, checked completely; throws the first fault with its path. */
export function validateMenuDescription(props: unknown): MenuDescription {
  if (!isRecord(props)) fail('slot props must be an object.');
  const raw = props as Record<string, unknown>;
  if (!isRecord(raw.structure)) fail('slot props.structure must be an object (resolved from $structure).');
  const structureRaw = raw.structure as Record<string, unknown>;
  const structure = {
    id: text(structureRaw, '$structure', 'id'),
    sections: list(structureRaw, '$structure', 'sections').map((entry, index) => section(entry, `$structure.sections[${index}]`)),
  };
  if (!isRecord(raw.styles)) fail('slot props.styles must be an object.');
  const stylesRaw = raw.styles as Record<string, unknown>;
  for (const key of MENU_STYLE_KEYS) if (!isRecord(stylesRaw[key])) fail(`styles.${key} is required and must be an object.`);
  if (!isRecord(raw.icons)) fail('slot props.icons must be an object.');
  const iconsRaw = raw.icons as Record<string, unknown>;
  if (!isText(iconsRaw.groupChevron)) fail('icons.groupChevron is required and must be a non-empty string.');
  return { structure, styles: stylesRaw as MenuStyles, icons: { groupChevron: iconsRaw.groupChevron as string } };
}

function collection(menuItems: MenuItem[], inGroup: boolean, styles: MenuStyles): SchemaNode {
  return {
    type: 'collection',
    as: inGroup ? 'div' : 'nav',
    style: inGroup ? styles.groupPanel : styles.container,
    itemStyle: inGroup ? styles.groupItem : styles.topItem,
    activeItemStyle: inGroup ? styles.groupItemActive : styles.topItemActive,
    items: menuItems.map((entry) => ({
      label: entry.label,
      icon: entry.icon,
      iconStyle: inGroup ? styles.groupItemIcon : styles.topItemIcon,
      path: entry.route !== undefined ? { type: 'screen', value: entry.route } : { type: 'mfe', id: entry.mfeId },
    })),
  };
}

/**
 * The menu as the operator may see it: items whose own `requires`, or whose
 * module's `requires`, the operator does not entirely hold are left out, and
 * so are groups and sections left without items.
 */
export function menuForOperator(menu: MenuDescription, permissions: readonly string[], mfeList: readonly MfeEntry[]): MenuDescription {
  const holds = (required: readonly string[] | undefined) => (required ?? []).every((permission) => permissions.includes(permission));
  const visible = (entries: MenuItem[]) =>
    entries.filter((entry) => holds(entry.requires) && (entry.mfeId === undefined || holds(mfeList.find((mfe) => mfe.id === entry.mfeId)?.requires)));
  const sections = menu.structure.sections.flatMap((entry): MenuSection[] => {
    if (entry.kind === 'items') {
      const items = visible(entry.items);
      return items.length > 0 ? [{ ...entry, items }] : [];
    }
    const groups = entry.groups.map((menuGroup) => ({ ...menuGroup, items: visible(menuGroup.items) })).filter((menuGroup) => menuGroup.items.length > 0);
    return groups.length > 0 ? [{ ...entry, groups }] : [];
  });
  return { ...menu, structure: { ...menu.structure, sections } };
}

/** The schema node tree the menu is drawn as. */
export function buildMenuNodes({ structure, styles, icons }: MenuDescription): SchemaNode {
  const children: SchemaNode[] = structure.sections.flatMap((entry) => [
    ...(entry.label ? [{ type: 'text', as: 'div', style: styles.sectionLabel, text: entry.label }] : []),
    ...(entry.kind === 'items'
      ? [collection(entry.items, false, styles)]
      : entry.groups.map((menuGroup) => ({
          type: 'disclosure',
          id: `menu-group-${menuGroup.id}`,
          defaultOpen: menuGroup.defaultOpen,
          triggerStyle: styles.groupTrigger,
          panelStyle: styles.groupPanel,
          trigger: [
            { type: 'icon', name: menuGroup.icon, style: styles.groupTriggerIcon },
            { type: 'text', as: 'span', text: menuGroup.label, style: styles.groupTriggerLabel },
            { type: 'icon', name: icons.groupChevron, style: styles.groupChevron },
          ],
          content: [collection(menuGroup.items, true, styles)],
        }))),
  ]);
  return { type: 'box', style: styles.container, children };
}
