import { describe, expect, test } from 'vitest';

import { touchedLine } from './SaleCoupon';

describe('the coupon line a change touched', () => {
  const line = (code: string, quantity: number) => ({ code, name: code, unit: 'un' as const, quantity, unitPriceCents: 100, grossCents: 100 * quantity, discountCents: 0, totalCents: 100 * quantity, promotion: null });
  test.each([
    ['a new line', [line('1001', 1)], [line('1001', 1), line('3001', 1)], '3001'],
    ['more of a line above', [line('1001', 1), line('3001', 1)], [line('1001', 2), line('3001', 1)], '1001'],
    ['a line cancelled', [line('1001', 1), line('3001', 1)], [line('3001', 1)], null],
    ['priced again, same quantities', [line('1001', 1)], [{ ...line('1001', 1), discountCents: 10 }], null],
  ])('%s', (_, before, after, touched) => {
    expect(touchedLine(before, after)).toBe(touched);
  });
});
