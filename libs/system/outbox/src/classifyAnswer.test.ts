import { describe, expect, test } from 'vitest';

import { backoffDelay, MAX_RETRY_AFTER_MS, retryAfterDelay } from './backoff';
import { classifyAnswer, type AttemptClass } from './classifyAnswer';

describe('classifyAnswer', () => {
  test.each<[number | null, AttemptClass]>([
    [200, 'delivered'],
    [201, 'delivered'],
    [204, 'delivered'],
    [null, 'retry'],
    [408, 'retry'],
    [425, 'retry'],
    [429, 'retry'],
    [500, 'retry'],
    [502, 'retry'],
    [503, 'retry'],
    [504, 'retry'],
    [404, 'retry'],
    [302, 'retry'],
    [400, 'park'],
    [409, 'park'],
    [410, 'park'],
    [413, 'park'],
    [422, 'park'],
    [401, 'credentials'],
    [403, 'credentials'],
  ])('%s → %s', (status, expected) => {
    expect(classifyAnswer(status)).toBe(expected);
  });
});

describe('backoffDelay', () => {
  const policy = { baseMs: 5_000, capMs: 300_000 };

  test('stays within [0, min(cap, base·2^(n-1))] and reaches the cap', () => {
    for (let attempt = 1; attempt <= 40; attempt += 1) {
      const ceiling = Math.min(policy.capMs, policy.baseMs * 2 ** (attempt - 1));
      expect(backoffDelay(attempt, policy, () => 0)).toBe(0);
      const top = backoffDelay(attempt, policy, () => 0.999_999);
      expect(top).toBeLessThanOrEqual(ceiling);
      expect(top).toBeGreaterThan(ceiling * 0.99);
    }
    expect(backoffDelay(1, policy, () => 0.999_999)).toBeLessThanOrEqual(5_000);
    expect(backoffDelay(7, policy, () => 0.999_999)).toBeLessThanOrEqual(300_000);
    expect(backoffDelay(1_000, policy, () => 0.5)).toBe(150_000);
  });

  test('full jitter spreads the delays of one attempt over the whole window', () => {
    const delays = Array.from({ length: 2_000 }, () => backoffDelay(4, policy));
    expect(Math.min(...delays)).toBeLessThan(4_000);
    expect(Math.max(...delays)).toBeGreaterThan(36_000);
    expect(Math.max(...delays)).toBeLessThanOrEqual(40_000);
  });
});

describe('retryAfterDelay', () => {
  const now = Date.parse('2026-12-17T12:00:00Z');
  test.each<[string | null, number | null]>([
    [null, null],
    ['120', 120_000],
    [' 0 ', 0],
    ['Thu, 17 Dec 2026 12:00:30 GMT', 30_000],
    ['Thu, 17 Dec 2026 11:00:00 GMT', 0],
    ['99999999', MAX_RETRY_AFTER_MS],
    ['soon', null],
    ['-5', null],
  ])('%s → %s', (value, expected) => {
    expect(retryAfterDelay(value, now)).toBe(expected);
  });
});
