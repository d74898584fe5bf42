import { describe, expect, it } from 'vitest';
import { toIsoDateOnly } from './DateInput';
import { formatMaskedAmount, parseDigitsToAmount } from './moneyMask';
import { readStringList } from './StringArrayInput';
import { safeAssetUrl } from './assetUrls';

describe('cash-register mask', () => {
  it.each([
    ['0012', 0.12, '0,12'],
    ['123456', 1234.56, '1.234,56'],
    ['R$ 1.234,5', 123.45, '123,45'],
    ['9'.repeat(16), 9999999999999.99, '9.999.999.999.999,99'],
    ['', null, ''],
    ['abc', null, ''],
  ])('%s', (typed, amount, shown) => {
    expect(parseDigitsToAmount(typed)).toBe(amount);
    expect(formatMaskedAmount(parseDigitsToAmount(typed))).toBe(shown);
  });
});

describe('toIsoDateOnly', () => {
  it.each([
    ['2024-03-05T23:30:00-03:00', '2024-03-05'],
    [Date.UTC(2024, 2, 5), '2024-03-05'],
    [String(Date.UTC(2024, 2, 5)), '2024-03-05'],
    [null, ''],
    ['', ''],
    ['não é data', ''],
    [Number.NaN, ''],
  ])('%s', (value, shown) => {
    expect(toIsoDateOnly(value)).toBe(shown);
  });
});

describe('readStringList', () => {
  it.each([
    [['a', '', 'b'], ['a', 'b']],
    ['a, ,b,', ['a', 'b']],
    [null, []],
    [7, ['7']],
  ])('%j', (value, list) => {
    expect(readStringList(value)).toEqual(list);
  });
});

describe('safeAssetUrl', () => {
  it.each([
    ['https://cdn.test/a.png', {}, 'https://cdn.test/a.png'],
    ['http://cdn.test/a.png', {}, null],
    ['javascript:alert(1)', {}, null],
    ['data:image/png;base64,AAAA', { allowDataImage: true }, 'data:image/png;base64,AAAA'],
    ['data:image/png;base64,AAAA', {}, null],
    ['data:text/html;base64,AAAA', { allowDataImage: true }, null],
  ])('%s', (raw, options, expected) => {
    expect(safeAssetUrl(raw, options)).toBe(expected);
  });
});
