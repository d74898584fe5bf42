import type { ScreenDefinition } from '@mfe/interface';
import { describe, expect, test, vi } from 'vitest';

import { matchScreenForUrl } from './matchScreenForUrl';

const screen = (id: string, path: unknown, extra: Partial<ScreenDefinition> = {}) =>
  ({ id, path, ...extra }) as ScreenDefinition;

const screens: ScreenDefinition[] = [
  screen('produto', '/produtos/:sku'),
  screen('produto-novo', '/produtos/novo'),
  screen('caixa', '/caixa', { aliases: ['/', '/pdv', ''] }),
  screen('docs', '/docs/:rest**'),
  screen('a', '/a'),
  screen('b', '/b'),
  screen('base', '/base', { abstract: true }),
  screen('sem-path', 42),
];

describe('matchScreenForUrl', () => {
  test.each([
    ['/produtos/novo', 'produto-novo', {}],
    ['/produtos/123', 'produto', { sku: '123' }],
    ['/produtos/p%C3%A3o', 'produto', { sku: 'pão' }],
    ['/produtos/123/', 'produto', { sku: '123' }],
    ['/', 'caixa', {}],
    ['', 'caixa', {}],
    ['/pdv', 'caixa', {}],
    ['/docs/a/b', 'docs', { rest: 'a/b' }],
    ['/docs', null, {}],
    ['/produtos', null, {}],
    ['/base', null, {}],
    ['/nada', null, {}],
  ])('%s → %s', (url, id, params) => {
    const match = matchScreenForUrl(screens, url);
    expect(match?.screen.id ?? null).toBe(id);
    if (match) expect(match.params).toEqual(params);
  });

  test('carries path, search and a query with repeated keys as lists', () => {
    const match = matchScreenForUrl(screens, '/caixa/?mesa=3&tag=a&tag=b');
    expect(match).toMatchObject({ path: '/caixa', search: '?mesa=3&tag=a&tag=b', query: { mesa: '3', tag: ['a', 'b'] } });
  });

  test('priority first, then specificity, then the first pattern in descending text order', () => {
    const ordered = [screen('any', '/:x'), screen('low', '/fixo'), screen('high', '/:y', { priority: 5 })];
    expect(matchScreenForUrl(ordered, '/fixo')?.screen.id).toBe('high');
    expect(matchScreenForUrl([screen('a', '/:p'), screen('b', '/:q')], '/z')?.screen.id).toBe('b');
    expect(matchScreenForUrl(screens, '/b')?.screen.id).toBe('b');
  });

  test.each([
    ['/x/:', 'Invalid empty param in pattern: /x/:'],
    ['/x/:**', 'Invalid catch-all param in pattern: /x/:**'],
    ['/:a**/:b**', 'Pattern "/:a**/:b**" must have at most one catch-all segment (**).'],
    ['/:a**/fim', 'Catch-all in "/:a**/fim" must be the last segment.'],
    ['/x/%E0%A4%A', 'Invalid percent-encoding in pattern: /x/%E0%A4%A'],
  ])('a broken pattern %s skips its screen and is reported', (pattern, message) => {
    const report = vi.fn();
    const list = [screen('quebrada', '/ok', { aliases: [pattern] }), screen('outra', '/:any')];
    expect(matchScreenForUrl(list, '/ok', report)?.screen.id).toBe('outra');
    expect(report).toHaveBeenCalledWith(list[0], new Error(message));
  });
});
