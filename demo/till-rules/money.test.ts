import { describe, expect, it } from 'vitest';

import { ean13CheckDigit, formatMoney, formatWeight, isValidEan13, parseMoney, parseScanLine, parseWeightGrams } from './money.mjs';

describe('money as typed and shown', () => {
  it.each([
    ['12,50', 1250],
    ['12.50', 1250],
    ['12,5', 1250],
    ['7', 700],
    ['R$ 1.234,56', 123456],
    ['r$1234,56', 123456],
    ['1.234', 123400],
    ['  0,01 ', 1],
    ['10.000.000,00', 1_000_000_000],
    ['10.000.000,01', null],
    ['-5,00', null],
    ['12,345', null],
    ['1,234.56', null],
    ['1.23.4', null],
    ['R$', null],
    ['', null],
    ['doze', null],
  ])('parseMoney(%j) is %s', (text, cents) => {
    expect(parseMoney(text)).toBe(cents);
  });

  it.each([
    [0, 'R$ 0,00'],
    [5, 'R$ 0,05'],
    [123456, 'R$ 1.234,56'],
    [100_000_000, 'R$ 1.000.000,00'],
    [-50, '-R$ 0,50'],
  ])('formatMoney(%i) is %s and reads back', (cents, text) => {
    expect(formatMoney(cents)).toBe(text);
    if (cents >= 0) expect(parseMoney(text)).toBe(cents);
  });

  it('refuses to format a fraction of a centavo', () => {
    expect(() => formatMoney(0.5)).toThrow(RangeError);
  });
});

describe('weights in kilograms', () => {
  it.each([
    ['0,350', 350],
    ['0.35', 350],
    ['1', 1000],
    ['1,2 kg', 1200],
    ['0,001', 1],
    ['50', 50_000],
    ['50,001', null],
    ['0', null],
    ['0,0004', null],
    ['-1', null],
    ['1,2,3', null],
  ])('parseWeightGrams(%j) is %s', (text, grams) => {
    expect(parseWeightGrams(text)).toBe(grams);
  });

  it('shows grams as kilograms with three decimals', () => {
    expect(formatWeight(350)).toBe('0,350 kg');
    expect(formatWeight(12_005)).toBe('12,005 kg');
  });
});

describe('scan lines and barcodes', () => {
  it.each([
    ['1001', { quantity: 1, code: '1001' }],
    ['7891000100103', { quantity: 1, code: '7891000100103' }],
    ['3*1001', { quantity: 3, code: '1001' }],
    [' 12 * 2001 ', { quantity: 12, code: '2001' }],
    ['999*1001', { quantity: 999, code: '1001' }],
    ['0*1001', null],
    ['1000*1001', null],
    ['*1001', null],
    ['3*', null],
    ['3*1*1001', null],
    ['10 01', null],
    ['', null],
  ])('parseScanLine(%j)', (text, parsed) => {
    expect(parseScanLine(text)).toEqual(parsed);
  });

  it('accepts an EAN-13 only with its check digit', () => {
    // Check digits of published barcodes.
    expect(isValidEan13('4006381333931')).toBe(true);
    expect(isValidEan13('7891000315507')).toBe(true);
    expect(isValidEan13('4006381333932')).toBe(false);
    expect(isValidEan13('400638133393')).toBe(false);
    expect(isValidEan13('40063813339310')).toBe(false);
    expect(isValidEan13('400638133393a')).toBe(false);
    expect(ean13CheckDigit('400638133393')).toBe(1);
  });
});
