import { describe, expect, it } from 'vitest';
import { withAlpha } from './withAlpha';

describe('withAlpha', () => {
  it.each<[unknown, number, unknown]>([
    ['#0f0', 0.5, 'rgba(0, 255, 0, 0.5)'],
    ['#1E90FF', 0.25, 'rgba(30, 144, 255, 0.25)'],
    ['#11223380', 0.4, 'rgba(17, 34, 51, 0.4)'],
    ['#000', 3, 'rgba(0, 0, 0, 1)'],
    ['#fff', -1, 'rgba(255, 255, 255, 0)'],
    ['red', 0.5, 'red'],
    ['rgb(1, 2, 3)', 0.5, 'rgb(1, 2, 3)'],
    ['', 0.5, ''],
    ['#abcd', 0.5, '#abcd'],
    ['#12345', 0.5, '#12345'],
    ['#ggg', 0.5, '#ggg'],
    [undefined, 0.5, undefined],
    [42, 0.5, 42],
  ])('%j with %j → %j', (color, alpha, expected) => {
    expect(withAlpha(color, alpha)).toBe(expected);
  });
});
