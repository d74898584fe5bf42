import { describe, expect, test } from 'vitest';

import { computeLayoutSignals } from './useShellLayoutSignals';

describe('computeLayoutSignals', () => {
  test.each([
    [500, 'landscape', { breakpoint: 'sm', columnCount: 1, density: 'compact', layoutVariant: 'mobile' }],
    [1000, 'landscape', { breakpoint: 'lg', columnCount: 3, density: 'comfortable', layoutVariant: 'desktop' }],
    [1600, 'landscape', { breakpoint: 'xl', columnCount: 3, density: 'comfortable', layoutVariant: 'desktop' }],
    [300, 'portrait', { breakpoint: 'xs', columnCount: 1, density: 'compact', layoutVariant: 'mobile' }],
    [undefined, 'landscape', { breakpoint: 'lg', columnCount: 3, density: 'comfortable', layoutVariant: 'desktop' }],
  ] as const)('width %s in %s', (width, orientation, expected) => {
    expect(computeLayoutSignals(width, orientation, null)).toEqual({ orientation, ...expected });
  });

  test('theme breakpoints and column counts apply', () => {
    expect(computeLayoutSignals(700, 'landscape', { breakpoints: { sm: 400, md: 800, lg: 1000 } }, { md: 4 })).toMatchObject({ breakpoint: 'md', columnCount: 4 });
  });
});
