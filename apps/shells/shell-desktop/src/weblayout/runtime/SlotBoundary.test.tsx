import { render, screen } from '@testing-library/react';
import { expect, test, vi } from 'vitest';

import { SlotBoundary } from './SlotBoundary';

function Piece({ fail }: { fail: boolean }) {
  if (fail) throw new Error('layout node without props');
  return <span>conteúdo</span>;
}

test('a failed piece stays failed on its screen and starts afresh on the next one of the same shape', () => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  const draw = (resetKey: string, fail: boolean) => (
    <SlotBoundary name='slot "x::y"' resetKey={resetKey}>
      <Piece fail={fail} />
    </SlotBoundary>
  );
  const { rerender } = render(draw('/clientes/1', true));
  expect(screen.getByText('Indisponível')).toBeTruthy();
  rerender(draw('/clientes/1', false));
  expect(screen.getByText('Indisponível')).toBeTruthy();
  rerender(draw('/clientes/2', false));
  expect(screen.getByText('conteúdo')).toBeTruthy();
  rerender(draw('/clientes/3', true));
  expect(screen.getByText('Indisponível')).toBeTruthy();
});
