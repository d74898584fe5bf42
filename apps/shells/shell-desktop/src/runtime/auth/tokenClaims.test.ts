import { describe, expect, it } from 'vitest';

import { decodeTokenClaims, isTokenExpired, tokenPermissions, tokenSubject } from './tokenClaims';
import { jwt } from './testTokens';

describe('decodeTokenClaims', () => {
  const cases: Array<[string, string, unknown]> = [
    ['a JWT', jwt({ sub: 'op-1', exp: 10 }), { sub: 'op-1', exp: 10 }],
    ['URL-safe characters and no padding', jwt({ sub: 'ãé?>~' }), { sub: 'ãé?>~' }],
    ['a token without dots', 'opaque-token', null],
    ['an empty claims part', 'a..c', null],
    ['claims that are not Base64', 'a.%%%.c', null],
    ['claims that are not JSON', `a.${btoa('nope')}.c`, null],
    ['claims that are a list', `a.${btoa('[1]')}.c`, null],
  ];
  it.each(cases)('reads %s', (_case, token, claims) => {
    expect(decodeTokenClaims(token)).toEqual(claims);
  });
});

describe('token rules', () => {
  const now = 1_700_000_000_000;
  it.each([
    ['exp one second ago', jwt({ exp: now / 1000 - 1 }), true],
    ['exp exactly now', jwt({ exp: now / 1000 }), true],
    ['exp one second ahead', jwt({ exp: now / 1000 + 1 }), false],
    ['no exp', jwt({ sub: 'x' }), false],
    ['a textual exp', jwt({ exp: '1' }), false],
    ['undecodable claims', 'opaque', false],
  ])('a token with %s is expired: %s', (_case, token, expired) => {
    expect(isTokenExpired(token, now)).toBe(expired);
  });

  it('reads the subject and only the string permissions', () => {
    const token = jwt({ sub: 'op-1', permissions: ['sale.create', 7, null, 'sale.cancel', { a: 1 }] });
    expect(tokenSubject(token)).toBe('op-1');
    expect(tokenPermissions(token)).toEqual(['sale.create', 'sale.cancel']);
    expect(tokenPermissions(jwt({ permissions: 'sale.create' }))).toEqual([]);
    expect(tokenSubject(jwt({ sub: 5 }))).toBeNull();
  });
});
