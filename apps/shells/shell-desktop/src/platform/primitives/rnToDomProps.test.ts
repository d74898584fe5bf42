import { describe, expect, test } from 'vitest';

import { rnToDomProps } from './rnToDomProps';

describe('rnToDomProps', () => {
  test.each([
    ['testID', 'cart', 'data-testid'],
    ['accessibilityLabel', 'Fechar', 'aria-label'],
    ['accessibilityRole', 'dialog', 'role'],
    ['accessibilityHint', 'hint-id', 'aria-describedby'],
    ['numberOfLines', 2, 'data-rn-number-of-lines'],
  ])('%s becomes %s', (name, value, attribute) => {
    expect(rnToDomProps({ [name]: value })).toEqual({ [attribute]: value });
  });

  test('undefined values are dropped; anything else passes unchanged, falsy values included', () => {
    const onClick = () => undefined;
    expect(rnToDomProps({ testID: undefined, id: 'x', tabIndex: 0, hidden: false, title: '', onClick, 'aria-live': null })).toEqual({
      id: 'x',
      tabIndex: 0,
      hidden: false,
      title: '',
      onClick,
      'aria-live': null,
    });
  });

  test('names inherited from Object are not renamed', () => {
    expect(rnToDomProps({ toString: 'x' })).toEqual({ toString: 'x' });
  });
});
