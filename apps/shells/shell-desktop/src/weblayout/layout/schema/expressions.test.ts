import { describe, expect, test } from 'vitest';

import { matchScreenForUrl } from '../../../runtime/screens/matchScreenForUrl';
import { buildResolverContext, resolveNodeList, resolveValue } from './expressions';
import { slotProps } from './testSlotProps';

const screens = [{ id: 'produto', path: '/produtos/:sku', data: { heading: 'Produto' } }];
const context = buildResolverContext(
  slotProps({ matchedScreen: matchScreenForUrl(screens, '/produtos/p%2042?aba=estoque'), screens }),
  { colors: { primary: '#b45309' } } as never,
  '/produtos/p%2042',
);

describe('resolveValue', () => {
  test.each([
    ['$theme.colors.primary', '#b45309'],
    ['$shell.layoutLocked', true],
    ['$shell.currentTheme', 'padaria'],
    ['$route.params.sku', 'p 42'],
    ['$route.segments', ['produtos', 'p%2042']],
    ['$route.query.aba', 'estoque'],
    ['$screen.data.heading', 'Produto'],
    ['$theme.colors.nada', undefined],
    // Own members only: a document never reaches the prototype.
    ['$theme.constructor', undefined],
    ['$theme.colors.__proto__', undefined],
    ['$structure', '$structure'],
    ['Cor: $theme.colors.primary', 'Cor: $theme.colors.primary'],
  ])('%s', (expression, expected) => {
    expect(resolveValue(expression, context)).toEqual(expected);
  });

  test('records and arrays are resolved member by member', () => {
    expect(resolveValue({ style: { color: '$theme.colors.primary' }, list: ['$screen.data.heading', 3] }, context)).toEqual({
      style: { color: '#b45309' },
      list: ['Produto', 3],
    });
  });
});

test('resolveNodeList keeps records, flattens one level and drops the rest', () => {
  expect(resolveNodeList([{ a: 1 }, [{ b: 2 }, 'x', [{ c: 3 }]], null, 'y'])).toEqual([{ a: 1 }, { b: 2 }]);
  expect(resolveNodeList({ a: 1 })).toEqual([]);
});
