import { render, screen } from '@testing-library/react';
import { describe, expect, test } from 'vitest';

import { Text } from './Text';

describe('Text', () => {
  test('numberOfLines 1 keeps one line with an ellipsis and records it as an attribute', () => {
    render(<Text testID="t" numberOfLines={1}>Uma linha longa</Text>);
    const element = screen.getByTestId('t');
    expect(element.tagName).toBe('SPAN');
    expect([element.style.whiteSpace, element.style.overflow, element.style.textOverflow]).toEqual(['nowrap', 'hidden', 'ellipsis']);
    expect(element.getAttribute('data-rn-number-of-lines')).toBe('1');
  });

  test('numberOfLines above 1 clamps to that many lines', () => {
    render(<Text testID="t" numberOfLines={3}>texto</Text>);
    const element = screen.getByTestId('t');
    expect(element.style.getPropertyValue('-webkit-line-clamp')).toBe('3');
    expect(element.style.overflow).toBe('hidden');
    expect(element.style.whiteSpace).toBe('');
  });

  test('a tag other than span loses its margin; style still wins', () => {
    render(
      <>
        <Text testID="p" semanticTag="p">a</Text>
        <Text testID="h1" semanticTag="h1" style={{ margin: 4 }}>b</Text>
        <Text testID="bad" semanticTag="P">c</Text>
      </>,
    );
    expect(screen.getByTestId('p').tagName).toBe('P');
    expect(screen.getByTestId('p').style.margin).toBe('0px');
    expect(screen.getByTestId('h1').style.margin).toBe('4px');
    expect(screen.getByTestId('bad').tagName).toBe('SPAN');
    expect(screen.getByTestId('bad').style.margin).toBe('');
  });

  test('without numberOfLines nothing is truncated and no attribute is written', () => {
    render(<Text testID="t">texto</Text>);
    expect(screen.getByTestId('t').hasAttribute('data-rn-number-of-lines')).toBe(false);
    expect(screen.getByTestId('t').style.overflow).toBe('');
  });
});
