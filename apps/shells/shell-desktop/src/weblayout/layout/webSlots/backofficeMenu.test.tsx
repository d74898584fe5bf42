import { fireEvent } from '@testing-library/react';
import { describe, expect, test } from 'vitest';

import { renderInShell, slotProps } from '../schema/testSlotProps';
import { MENU_STYLE_KEYS, validateMenuDescription } from './backofficeMenu';
import { BackofficeMenuSlot } from './BackofficeMenuSlot';

const styles = Object.fromEntries(MENU_STYLE_KEYS.map((key) => [key, {}]));
const menu = (sections: unknown[], extra: Record<string, unknown> = {}) => ({
  structure: { id: 'm', sections },
  styles,
  icons: { groupChevron: 'chevron-down' },
  ...extra,
});
const caixa = { id: 'caixa', label: 'Caixa', icon: 'cart', route: '/caixa' };
const groups = (items: unknown[], defaultOpen: unknown = true) => ({ id: 's', kind: 'groups', groups: [{ id: 'cad', label: 'Cadastros', icon: 'folder-tree', defaultOpen, items }] });

describe('validateMenuDescription', () => {
  test.each<[unknown, string]>([
    ['x', 'backoffice-menu: slot props must be an object.'],
    [{ structure: '$structure' }, 'backoffice-menu: slot props.structure must be an object (resolved from $structure).'],
    [menu([{ id: 's', kind: 'list' }]), 'backoffice-menu: $structure.sections[0].kind must be "items" or "groups", got "list".'],
    [menu([{ id: 's', kind: 'items', items: [caixa, { id: 'x', label: 'X', icon: 'tag' }] }]), 'backoffice-menu: $structure.sections[0].items[1].mfeId must be a non-empty string.'],
    [menu([groups([caixa], 'sim')]), 'backoffice-menu: $structure.sections[0].groups[0].defaultOpen must be a boolean.'],
    [menu([groups([caixa, caixa, { ...caixa, label: ' ' }])]), 'backoffice-menu: $structure.sections[0].groups[0].items[2].label must be a non-empty string.'],
    [menu([{ id: 's', kind: 'groups', groups: {} }]), 'backoffice-menu: $structure.sections[0].groups must be an array.'],
    [menu([{ id: 's', kind: 'items', items: [7] }]), 'backoffice-menu: $structure.sections[0].items[0] must be an object.'],
    // The structure is checked completely before the styles.
    [{ ...menu([{ id: 's', kind: 'x' }]), styles: null }, 'backoffice-menu: $structure.sections[0].kind must be "items" or "groups", got "x".'],
    [menu([], { styles: { ...styles, groupPanel: 'x' } }), 'backoffice-menu: styles.groupPanel is required and must be an object.'],
    [menu([], { icons: {} }), 'backoffice-menu: icons.groupChevron is required and must be a non-empty string.'],
    [menu([], { icons: null }), 'backoffice-menu: slot props.icons must be an object.'],
  ])('%#: %s', (props, message) => {
    expect(() => validateMenuDescription(props)).toThrow(message);
  });
});

describe('BackofficeMenuSlot', () => {
  const description = menu([
    { id: 'v', kind: 'items', label: 'Vendas', items: [caixa, { id: 'cli', label: 'Clientes', icon: 'users', mfeId: 'clientes' }] },
    groups([
      { id: 'rel', label: 'Relatório', icon: 'chart', route: '/relatorio', requires: ['pdv.gerencia'] },
      { id: 'promo', label: 'Promoções', icon: 'tag', mfeId: 'promocoes' },
    ]),
  ]);
  const mfeList = [
    { id: 'clientes', label: 'Clientes', remoteUrl: '/c' },
    { id: 'promocoes', label: 'Promoções', remoteUrl: '/p', requires: ['pdv.promocoes'] },
  ];
  const screens = [{ id: 'clientes', path: '/clientes', regions: { main: { slots: [{ component: 'functional-context', variant: 'default', props: { featureId: 'clientes' } }] } } }];

  test('items link to their screens; items the operator may not use are left out, and so is a group left empty', () => {
    const draw = (permissions: string[]) =>
      renderInShell(<BackofficeMenuSlot {...slotProps({ mfeList, screens, permissions })} config={description} />, { url: '/clientes' });
    const { container, unmount } = draw(['pdv.venda']);
    expect([...container.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual(['/caixa', '/clientes']);
    expect(container.textContent).not.toContain('Cadastros');
    unmount();
    const manager = draw(['pdv.gerencia']);
    expect(manager.container.textContent).toContain('Relatório');
    expect(manager.container.textContent).not.toContain('Promoções');
    fireEvent.click(manager.getByRole('button', { name: /Cadastros/ }));
    expect(manager.container.textContent).not.toContain('Relatório');
  });
});
