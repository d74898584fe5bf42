import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';

import { View } from './View';

describe('View', () => {
  test.each([
    ['section', 'SECTION'],
    ['h2', 'H2'],
    ['my-card', 'MY-CARD'],
    ['Section', 'DIV'],
    ['main area', 'DIV'],
    ['2col', 'DIV'],
    [undefined, 'DIV'],
  ])('semanticTag %j renders %s', (semanticTag, tagName) => {
    render(<View testID="v" semanticTag={semanticTag} />);
    expect(screen.getByTestId('v').tagName).toBe(tagName);
  });

  test('a flex column by default; style goes over the base', () => {
    render(<View testID="v" style={{ flexDirection: 'row' }} />);
    const style = screen.getByTestId('v').style;
    expect([style.display, style.flexDirection, style.alignItems, style.minWidth]).toEqual(['flex', 'row', 'stretch', '0px']);
  });

  test('a click on a nested pressable view calls only the inner onPress', () => {
    const outer = vi.fn();
    const inner = vi.fn();
    render(
      <View testID="outer" onPress={outer}>
        <View testID="inner" onPress={inner} accessibilityRole="link" />
      </View>,
    );
    fireEvent.click(screen.getByTestId('inner'));
    expect(inner).toHaveBeenCalledTimes(1);
    expect(outer).not.toHaveBeenCalled();
    expect(screen.getByTestId('inner').getAttribute('role')).toBe('button');
    expect(screen.getByTestId('inner').style.cursor).toBe('pointer');
  });

  test('without onPress the view is not a button and clicks bubble', () => {
    const outer = vi.fn();
    render(
      <View onPress={outer}>
        <View testID="plain" accessibilityRole="region" />
      </View>,
    );
    fireEvent.click(screen.getByTestId('plain'));
    expect(outer).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('plain').getAttribute('role')).toBe('region');
  });

  test('hoverStyle applies while the pointer is over the view', () => {
    const onMouseEnter = vi.fn();
    render(<View testID="v" style={{ color: 'black', opacity: 1 }} hoverStyle={{ color: 'red' }} onMouseEnter={onMouseEnter} />);
    const element = screen.getByTestId('v');
    fireEvent.mouseEnter(element);
    expect([element.style.color, element.style.opacity]).toEqual(['red', '1']);
    expect(onMouseEnter).toHaveBeenCalledTimes(1);
    fireEvent.mouseLeave(element);
    expect(element.style.color).toBe('black');
  });

  test('a pressable view is in the Tab order and pressed with Enter or Space, not by keys inside it', () => {
    const onPress = vi.fn();
    render(
      <View testID="v" onPress={onPress}>
        <input data-testid="field" />
      </View>,
    );
    const view = screen.getByTestId('v');
    expect(view.tabIndex).toBe(0);
    fireEvent.keyDown(view, { key: 'Enter' });
    fireEvent.keyDown(view, { key: ' ' });
    fireEvent.keyDown(view, { key: 'a' });
    fireEvent.keyDown(screen.getByTestId('field'), { key: 'Enter' });
    expect(onPress).toHaveBeenCalledTimes(2);
  });
});
