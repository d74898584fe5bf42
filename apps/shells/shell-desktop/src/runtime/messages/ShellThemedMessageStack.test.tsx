import { ThemeProvider, type DesignTokens } from '@mfe/interface';
import { ShellErrorProvider, useShellErrors } from '@mfe/shell-messages';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, test } from 'vitest';

import { ShellThemedMessageStack } from './ShellThemedMessageStack';

// Only the tokens the stack reads.
const tokens = {
  colors: { primary: '#123456', secondary: '#222', surface: '#fff', text: '#111', textSecondary: '#555', error: '#f00' },
  typography: { fontFamilyBody: 'Body', fontSizeSm: 13, fontSizeLg: 18, lineHeightBase: 1.4, fontWeightBold: 700 },
  spacing: { xs: 4, sm: 8, md: 16, lg: 24, xl: 32, xxl: 48 },
  borders: { radiusMd: 6, widthNormal: 3 },
  shadows: { md: '0 2px 4px #0003' },
} as unknown as DesignTokens;

let shell: ReturnType<typeof useShellErrors>;
function Capture() {
  shell = useShellErrors();
  return null;
}

function renderStack() {
  render(
    <ShellErrorProvider>
      <Capture />
      <ThemeProvider tokens={tokens}>
        <ShellThemedMessageStack offsetTop={10} />
      </ThemeProvider>
    </ShellErrorProvider>,
  );
}

test('nothing is drawn without toasts', () => {
  renderStack();
  expect(screen.queryByRole('status')).toBeNull();
});

test('toasts appear in push order with level, title, body and accent; closing one removes it', () => {
  renderStack();
  act(() => {
    shell.pushToast({ level: 'error', message: 'Falhou', title: 'Estoque' });
    shell.pushToast({ level: 'info', message: 'Sincronizado' });
  });
  const [first, second] = screen.getAllByRole('status');
  expect(first?.dataset.testid).toBe('shell-toast-error');
  expect(second?.dataset.testid).toBe('shell-toast-info');
  expect(screen.getByTestId('shell-toast-title').textContent).toBe('Estoque');
  expect(screen.getAllByTestId('shell-toast-body').map((b) => b.textContent)).toEqual(['Falhou', 'Sincronizado']);
  expect(first?.style.borderLeft).toBe('3px solid rgb(255, 0, 0)');
  expect(first?.parentElement?.style.top).toBe('26px');

  fireEvent.click(screen.getAllByRole('button', { name: 'Fechar' })[0]!);
  expect(screen.getAllByRole('status').map((t) => t.dataset.testid)).toEqual(['shell-toast-info']);
});
