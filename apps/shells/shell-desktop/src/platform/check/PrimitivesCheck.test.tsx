import { render, screen } from '@testing-library/react';
import { afterEach, describe, expect, test } from 'vitest';

import { DesktopPlatformProvider } from '../DesktopPlatformProvider';
import { PrimitivesCheck } from './PrimitivesCheck';
import { isPrimitivesCheckRequested } from './primitivesCheckGate';

afterEach(() => {
  window.location.hash = '';
});

describe('primitives check screen', () => {
  test.each([
    [{ webdriver: true }, '#primitives-check', true],
    [{ webdriver: false }, '#primitives-check', false],
    [{}, '#primitives-check', false],
    [{ webdriver: true }, '', false],
    [{ webdriver: true }, '#primitives-check-x', false],
  ])('navigator %j and hash %j: opens %s', (navigatorLike, hash, expected) => {
    expect(isPrimitivesCheckRequested(navigatorLike, hash)).toBe(expected);
  });

  test('a window not under automation never shows it, whatever the address', () => {
    window.location.hash = 'primitives-check';
    render(
      <DesktopPlatformProvider>
        <PrimitivesCheck />
      </DesktopPlatformProvider>,
    );
    expect(screen.queryByTestId('primitives-check')).toBeNull();
  });
});
