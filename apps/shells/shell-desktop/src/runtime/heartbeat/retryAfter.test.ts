import { describe, expect, test } from 'vitest';

import { parseRetryAfter, RETRY_AFTER_MAX_SEC } from './retryAfter';

const NOW = Date.UTC(1994, 10, 6, 8, 49, 0);

describe('parseRetryAfter', () => {
  test.each([
    ['delay-seconds', '120', 120_000],
    ['zero', '0', 0],
    ['surrounding spaces', ' 5 ', 5_000],
    ['more than the maximum', '999999999999', RETRY_AFTER_MAX_SEC * 1000],
    ['IMF-fixdate', 'Sun, 06 Nov 1994 08:49:37 GMT', 37_000],
    ['RFC 850 date', 'Sunday, 06-Nov-94 08:49:37 GMT', 37_000],
    ['asctime date', 'Sun Nov  6 08:49:37 1994', 37_000],
    ['a date in the past', 'Sun, 06 Nov 1994 08:00:00 GMT', 0],
    ['a date far ahead', 'Fri, 01 Jan 2100 00:00:00 GMT', RETRY_AFTER_MAX_SEC * 1000],
    ['no header', null, null],
    ['empty', '', null],
    ['negative seconds', '-5', null],
    ['fractional seconds', '1.5', null],
    ['garbage', 'soon', null],
    ['a date in another zone', 'Sun, 06 Nov 1994 08:49:37 PST', null],
    ['an impossible date', 'Mon, 31 Feb 1994 08:49:37 GMT', null],
    ['an impossible hour', 'Sun, 06 Nov 1994 25:49:37 GMT', null],
    ['a bare year, read as seconds', '1994', RETRY_AFTER_MAX_SEC * 1000],
  ] as const)('%s', (_case, header, expected) => {
    expect(parseRetryAfter(header, NOW)).toBe(expected);
  });
});
