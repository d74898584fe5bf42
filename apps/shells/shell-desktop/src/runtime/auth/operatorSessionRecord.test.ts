import { describe, expect, it } from 'vitest';

import { decodeRecord, encodeRecord, recordFromAuthSession, refreshDueAt } from './operatorSessionRecord';
import { jwt } from './testTokens';

const NOW = 1_800_000_000_000;

describe('refreshDueAt', () => {
  it.each([
    ['an 8-hour token', 8 * 3600_000, 0.8 * 8 * 3600_000],
    ['a 40-second token', 40_000, 32_000],
    ['a 2-second token: not sooner than 5 s', 2_000, 5_000],
    ['an already expired token', -1_000, 5_000],
  ])('%s', (_case, lifetimeMs, dueAfterMs) => {
    expect(refreshDueAt(NOW, NOW + lifetimeMs)).toBe(NOW + dueAfterMs);
  });
});

describe('recordFromAuthSession', () => {
  it('keeps the name the login gave, with the expiry of the token claim over expiresIn', () => {
    const accessToken = jwt({ sub: 'op-ana', exp: NOW / 1000 + 600 });
    const record = recordFromAuthSession(
      { accessToken, refreshToken: 'r', expiresIn: 9999, refreshExpiresIn: 3600, user: { id: 'op-ana', email: 'a@b', roles: ['gerente', 7], attributes: { name: 'Ana Souza' } } },
      NOW,
    );
    expect(record).toEqual({
      accessToken,
      refreshToken: 'r',
      expiresAt: NOW + 600_000,
      refreshAt: NOW + 480_000,
      refreshExpiresAt: NOW + 3600_000,
      operator: { id: 'op-ana', name: 'Ana Souza', email: 'a@b', roles: ['gerente'] },
    });
  });

  it('falls back to the claims, and refuses what is not a usable session', () => {
    expect(recordFromAuthSession({ accessToken: jwt({ sub: 'op-1', name: 'Maria' }) }, NOW)?.operator).toEqual({ id: 'op-1', name: 'Maria' });
    expect(recordFromAuthSession({ accessToken: 'opaque' }, NOW)?.operator).toEqual({ id: 'operador' });
    for (const given of [null, 'token', {}, { accessToken: '' }, { accessToken: 'x'.repeat(9000) }]) {
      expect(recordFromAuthSession(given, NOW)).toBeNull();
    }
    // A name a module made up past any sensible length is not shown.
    expect(recordFromAuthSession({ accessToken: 'a', user: { id: 'u', name: 'n'.repeat(500) } }, NOW)?.operator).toEqual({ id: 'u' });
  });
});

describe('the stored text', () => {
  it('round-trips, reads an earlier bare token, and refuses anything else', () => {
    const record = recordFromAuthSession({ accessToken: jwt({ sub: 'op-ana' }), refreshToken: 'r', expiresIn: 60, user: { id: 'op-ana', name: 'Ana Souza' } }, NOW)!;
    expect(decodeRecord(encodeRecord(record))).toEqual(record);
    const bare = jwt({ sub: 'op-1', exp: 1_900_000_000 });
    expect(decodeRecord(bare)).toEqual({ accessToken: bare, expiresAt: 1_900_000_000_000, operator: { id: 'op-1' } });
    for (const stored of [null, '', '{', '{"v":2,"accessToken":"a","operator":{"id":"x"}}', '{"v":1,"accessToken":"a"}']) {
      expect(decodeRecord(stored)).toBeNull();
    }
  });
});
