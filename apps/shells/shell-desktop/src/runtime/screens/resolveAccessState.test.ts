import type { LayoutAccessPolicy } from '@mfe/interface';
import { describe, expect, test } from 'vitest';

import { resolveAccessState } from './resolveAccessState';
import { safeLocalPath } from '@mfe/interface';

describe('safeLocalPath', () => {
  test.each([
    ['/caixa', '/caixa'],
    ['/produtos/123?aba=estoque#preco', '/produtos/123?aba=estoque#preco'],
    ['//evil.example', null],
    ['/\\evil.example', null],
    ['/a\\b', null],
    ['/caixa\n', null],
    ['/caixa\u0000', null],
    ['https://evil.example/x', null],
    ['caixa', null],
    ['', null],
    [42, null],
  ])('%j → %j', (candidate, expected) => {
    expect(safeLocalPath(candidate)).toBe(expected);
  });
});

const policy: LayoutAccessPolicy = { mode: 'authenticated', loginPath: '/login', publicPaths: ['/ajuda'], postLoginPath: '/caixa' };

describe('resolveAccessState', () => {
  test.each([
    ['restoring while the stored session is examined', policy, false, false, '/caixa', '', { kind: 'restoring' }],
    ['anonymous on a private path goes to login with return_to', policy, false, true, '/produtos/1', '?aba=x', { kind: 'redirect', to: '/login?return_to=%2Fprodutos%2F1%3Faba%3Dx' }],
    ['anonymous on a public path', policy, false, true, '/ajuda/', '', { kind: 'allow' }],
    ['anonymous on the login path', policy, false, true, '/login', '', { kind: 'allow' }],
    ['authenticated on a private path', policy, true, true, '/caixa', '', { kind: 'allow' }],
    ['authenticated on login returns to return_to', policy, true, true, '/login', '?return_to=%2Fclientes%3Fq%3D1', { kind: 'redirect', to: '/clientes?q=1' }],
    ['return_to "//x" goes to the post-login path', policy, true, true, '/login', '?return_to=%2F%2Fx', { kind: 'redirect', to: '/caixa' }],
    ['return_to "/\\x" goes to the post-login path', policy, true, true, '/login', '?return_to=%2F%5Cx', { kind: 'redirect', to: '/caixa' }],
    ['return_to the login path goes to the post-login path', policy, true, true, '/login/', '?return_to=%2Flogin%2F%3Fa%3D1', { kind: 'redirect', to: '/caixa' }],
    ['a post-login path equal to the login path falls back to "/"', { ...policy, postLoginPath: '/login' }, true, true, '/login', '', { kind: 'redirect', to: '/' }],
    ['an unsafe post-login path falls back to "/"', { ...policy, postLoginPath: '/\\evil' }, true, true, '/login', '', { kind: 'redirect', to: '/' }],
    ['no policy is public', undefined, false, false, '/caixa', '', { kind: 'allow' }],
    ['without publicPaths only the login path is open', { mode: 'authenticated' } as LayoutAccessPolicy, false, true, '/ajuda', '', { kind: 'redirect', to: '/login?return_to=%2Fajuda' }],
  ] as const)('%s', (_case, access, authenticated, ready, pathname, search, expected) => {
    expect(resolveAccessState({ access, authenticated, ready, pathname, search })).toEqual(expected);
  });
});
