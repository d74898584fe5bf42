import { describe, expect, test } from 'vitest';

import { drawerStyle, resolveDrawerWidth } from './overlayLayout';

describe('resolveDrawerWidth', () => {
  test.each<[number | string, number, number, number | string]>([
    ['50%', 320, 1000, 500],
    ['25%', 320, 2000, 500],
    ['25%', 320, 1000, 320],
    ['abc%', 320, 2000, 500],
    [200, 320, 1000, 320],
    [1400, 320, 1000, 1000],
    ['600px', 320, 1000, 600],
    ['2000px', 320, 1000, 1000],
    ['20rem', 320, 1000, '20rem'],
    ['calc(100% - 10px)', 320, 1000, 'calc(100% - 10px)'],
    // A region narrower than the minimum: the minimum wins.
    [100, 320, 200, 320],
    ['90%', 320, 200, 320],
  ])('%j with minimum %i over %i px is %j', (width, minWidth, rectWidth, expected) => {
    expect(resolveDrawerWidth(width, minWidth, rectWidth)).toBe(expected);
  });
});

describe('drawerStyle', () => {
  const rect = { top: 60, left: 200, width: 1000, height: 700 };

  test('a right drawer is flush with the region right edge, measured from the window right edge', () => {
    const style = drawerStyle(rect, { side: 'right', width: '50%', minWidth: 320, viewportWidth: 1400, style: { background: 'red' } });
    expect(style).toMatchObject({ position: 'fixed', top: 60, height: 700, right: 200, width: 500, maxWidth: 1000, zIndex: 50, background: 'red' });
    expect(style).not.toHaveProperty('left');
  });

  test('a left drawer starts at the region left edge; style comes last', () => {
    const style = drawerStyle(rect, { side: 'left', width: 200, minWidth: 320, viewportWidth: 1400, style: { zIndex: 70 } });
    expect(style).toMatchObject({ left: 200, width: 320, zIndex: 70 });
    expect(style).not.toHaveProperty('right');
  });
});
