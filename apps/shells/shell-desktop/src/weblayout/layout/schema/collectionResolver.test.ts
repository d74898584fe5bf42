import { describe, expect, test } from 'vitest';

import type { MfeEntry } from '@mfe/mfe-loader';
import { resolveCollectionItems } from './collectionResolver';
import { buildResolverContext } from './expressions';
import { slotProps } from './testSlotProps';

const entry = (id: string, extra: Partial<MfeEntry> = {}): MfeEntry => ({ id, label: id, remoteUrl: `/${id}.js`, ...extra });
const mfeList = [
  entry('gerencia', { menuOrder: 0, requires: ['pdv.gerencia'] }),
  entry('b', { menuOrder: 2, category: 'Vendas' }),
  entry('zeta'),
  entry('alfa'),
  entry('a', { menuOrder: 1, category: 'Cadastros' }),
  entry('biblioteca', { kind: 'library', menuOrder: 0 }),
  entry('c', { menuOrder: 3, category: 'Cadastros' }),
];

function items(node: Record<string, unknown>, permissions: string[] = ['pdv.venda']) {
  const props = slotProps({ mfeList, permissions });
  return resolveCollectionItems(node, props, buildResolverContext(props, { lista: [{ label: 'x' }, 3] } as never, '/'));
}

describe('resolveCollectionItems', () => {
  test('mfeList: permitted entries by order, then by label; libraries never', () => {
    expect(items({ source: 'mfeList' }).map((item) => item.label)).toEqual(['a', 'b', 'c', 'alfa', 'zeta']);
    expect(items({ source: 'mfeList' }, ['pdv.gerencia'])[0]).toEqual({ label: 'gerencia', path: { type: 'mfe', id: 'gerencia' } });
  });

  test('grouped by category: a header before each named group, none for entries without one', () => {
    expect(items({ source: 'mfeList', groupBy: 'category' }).map((item) => (item.type === 'category-header' ? `# ${item.label}` : item.label))).toEqual([
      '# Cadastros',
      'a',
      'c',
      '# Vendas',
      'b',
      'alfa',
      'zeta',
    ]);
  });

  test('themes, an expression source and plain items', () => {
    expect(items({ source: 'themes' })).toEqual([{ label: 'padaria', value: 'padaria' }]);
    expect(items({ source: '$theme.lista' })).toEqual([{ label: 'x' }]);
    expect(items({ items: [{ label: 'um' }, 'dois'] })).toEqual([{ label: 'um' }]);
  });
});
