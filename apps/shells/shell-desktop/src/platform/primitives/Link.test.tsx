import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';

import { Link } from './Link';

describe('Link', () => {
  test.each([
    { name: 'plain primary click', init: { button: 0 }, handled: true },
    { name: 'middle click', init: { button: 1 }, handled: false },
    { name: 'ctrl click', init: { button: 0, ctrlKey: true }, handled: false },
    { name: 'meta click', init: { button: 0, metaKey: true }, handled: false },
    { name: 'shift click', init: { button: 0, shiftKey: true }, handled: false },
    { name: 'alt click', init: { button: 0, altKey: true }, handled: false },
  ])('$name: handled by onPress $handled', ({ init, handled }) => {
    const onPress = vi.fn();
    render(
      <Link to="/pedidos/7" onPress={onPress} testID="link">
        Pedido 7
      </Link>,
    );
    const link = screen.getByTestId('link');
    expect(link.getAttribute('href')).toBe('/pedidos/7');
    const notCancelled = fireEvent.click(link, init);
    expect(notCancelled).toBe(!handled);
    expect(onPress).toHaveBeenCalledTimes(handled ? 1 : 0);
  });

  test('without onPress the click keeps its default; a click already handled is left alone', () => {
    const { rerender } = render(<Link to="/a" testID="link" />);
    expect(fireEvent.click(screen.getByTestId('link'))).toBe(true);

    const onPress = vi.fn();
    rerender(<Link to="/a" testID="link" onPress={onPress} onClick={(event: MouseEvent) => event.preventDefault()} />);
    fireEvent.click(screen.getByTestId('link'));
    expect(onPress).not.toHaveBeenCalled();
  });
});
