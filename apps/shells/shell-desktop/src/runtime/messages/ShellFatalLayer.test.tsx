import { ShellErrorProvider, useShellErrors, type ShellFatalState } from '@mfe/shell-messages';
import { fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { expect, test, vi } from 'vitest';

import { ShellFatalLayer } from './ShellFatalLayer';

function RaiseFatal({ state }: { state: ShellFatalState | null }) {
  const { setFatal } = useShellErrors();
  useEffect(() => {
    if (state) setFatal(state);
  }, [state, setFatal]);
  return null;
}

function renderLayer(state: ShellFatalState | null, onPrimaryAction = vi.fn()) {
  render(
    <ShellErrorProvider>
      <RaiseFatal state={state} />
      <ShellFatalLayer shellLabel="Shell desktop (Desktop)" primaryActionLabel="Recarregar janela" onPrimaryAction={onPrimaryAction} />
    </ShellErrorProvider>,
  );
  return onPrimaryAction;
}

test('draws nothing without a fatal state', () => {
  renderLayer(null);
  expect(screen.queryByTestId('shell-fatal-layer')).toBeNull();
});

test('covers the window above everything with title, message, label and the action', () => {
  const onPrimaryAction = renderLayer({ title: 'Serviços indisponíveis', message: 'Sem conexão' });
  const layer = screen.getByTestId('shell-fatal-layer');
  expect(layer.style.position).toBe('fixed');
  expect(layer.style.zIndex).toBe('100000');
  expect(layer.textContent).toBe('Serviços indisponíveisSem conexãoShell desktop (Desktop)Recarregar janela');
  expect(screen.getByText('Shell desktop (Desktop)').style.marginTop).toBe('20px');
  fireEvent.click(screen.getByRole('button', { name: 'Recarregar janela' }));
  expect(onPrimaryAction).toHaveBeenCalledTimes(1);
});

test('a hint keeps its line breaks and puts the label 8 px under it', () => {
  renderLayer({ title: 'T', message: 'M', hint: 'linha 1\nlinha 2' });
  const hint = screen.getByText(/linha 1/);
  expect(hint.textContent).toBe('linha 1\nlinha 2');
  expect(hint.style.whiteSpace).toBe('pre-line');
  const label = screen.getByText('Shell desktop (Desktop)');
  expect(label.previousElementSibling).toBe(hint);
  expect(label.style.marginTop).toBe('8px');
});
