import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { clearActiveDrag, getActiveDrag } from './dragContext';
import { Draggable } from './Draggable';
import { DropZone } from './DropZone';

/** jsdom has no DataTransfer; this one keeps what the drag writes. */
function transfer(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    effectAllowed: 'none',
    dropEffect: 'none',
    setData: (type: string, value: string) => data.set(type, value),
    getData: (type: string) => data.get(type) ?? '',
  };
}

afterEach(() => {
  clearActiveDrag();
});

function board(accept: string | undefined, dragGroup: string | undefined) {
  const onDrop = vi.fn();
  render(
    <>
      <Draggable testID="card" dragId="card-1" dragGroup={dragGroup}>
        cartão
      </Draggable>
      <DropZone testID="zone" zoneId="lane-2" accept={accept} onDrop={onDrop} style={{ color: 'black' }} activeStyle={{ outline: '2px solid blue' }} />
    </>,
  );
  return { onDrop, card: screen.getByTestId('card'), zone: screen.getByTestId('zone') };
}

describe('Draggable and DropZone', () => {
  test.each([
    { accept: 'lanes', group: 'cards', accepted: false },
    { accept: 'lanes', group: 'lanes', accepted: true },
    { accept: 'lanes', group: undefined, accepted: false },
    { accept: undefined, group: 'cards', accepted: true },
    { accept: undefined, group: undefined, accepted: true },
  ])('a zone accepting $accept and a drag of group $group: accepted $accepted', ({ accept, group, accepted }) => {
    const { onDrop, card, zone } = board(accept, group);
    const dataTransfer = transfer();
    fireEvent.dragStart(card, { dataTransfer });
    expect(dataTransfer).toMatchObject({ effectAllowed: 'move' });
    expect(dataTransfer.getData('text/plain')).toBe('card-1');

    const over = fireEvent.dragOver(zone, { dataTransfer });
    // A cancelled dragover is what lets the engine drop here.
    expect(over).toBe(!accepted);
    expect(zone.style.outline).toBe(accepted ? '2px solid blue' : '');

    fireEvent.drop(zone, { dataTransfer });
    expect(onDrop.mock.calls).toEqual(accepted ? [['card-1', 'lane-2']] : []);
    expect(zone.style.outline).toBe('');
    expect(zone.style.color).toBe('black');
  });

  test('leaving the zone clears the mark; drag end clears the active drag', () => {
    const { card, zone } = board(undefined, 'cards');
    const dataTransfer = transfer();
    fireEvent.dragStart(card, { dataTransfer });
    expect(getActiveDrag()).toEqual({ id: 'card-1', group: 'cards' });
    fireEvent.dragEnter(zone, { dataTransfer });
    expect(zone.style.outline).toBe('2px solid blue');
    fireEvent.dragLeave(zone, { dataTransfer });
    expect(zone.style.outline).toBe('');
    fireEvent.dragEnd(card, { dataTransfer });
    expect(getActiveDrag()).toBeNull();
  });

  test('a drag that no Draggable started, such as a file from the desktop, is ignored', () => {
    const { onDrop, zone } = board(undefined, undefined);
    const dataTransfer = transfer({ 'text/plain': 'alheio' });
    expect(fireEvent.dragOver(zone, { dataTransfer })).toBe(true);
    fireEvent.drop(zone, { dataTransfer });
    expect(onDrop).not.toHaveBeenCalled();
  });

  test('when the transfer data is empty, the active drag id is dropped', () => {
    const { onDrop, card, zone } = board(undefined, undefined);
    fireEvent.dragStart(card, { dataTransfer: transfer() });
    fireEvent.drop(zone, { dataTransfer: transfer() });
    expect(onDrop).toHaveBeenCalledWith('card-1', 'lane-2');
  });

  test('a disabled Draggable cannot be dragged and has no grab cursor', () => {
    render(
      <Draggable testID="card" dragId="card-1" disabled style={{ color: 'red' }}>
        x
      </Draggable>,
    );
    const card = screen.getByTestId('card');
    expect(card.getAttribute('draggable')).toBe('false');
    expect(card.style.cursor).toBe('');
    fireEvent.dragStart(card, { dataTransfer: transfer() });
    expect(getActiveDrag()).toBeNull();
  });

  test('the active drag ends on a drop and when its source goes away mid-drag', () => {
    const { card, zone } = board(undefined, 'cards');
    fireEvent.dragStart(card, { dataTransfer: transfer() });
    fireEvent.drop(zone, { dataTransfer: transfer({ 'text/plain': 'card-1' }) });
    expect(getActiveDrag()).toBeNull();

    cleanup();
    const { card: again } = board(undefined, 'cards');
    fireEvent.dragStart(again, { dataTransfer: transfer() });
    expect(getActiveDrag()).toEqual({ id: 'card-1', group: 'cards' });
    cleanup();
    expect(getActiveDrag()).toBeNull();
  });
});
