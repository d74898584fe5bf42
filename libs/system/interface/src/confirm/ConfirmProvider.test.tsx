import { act, fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';
import type { DesignTokens } from '../documents/designTokens';
import { PlatformProvider } from '../runtime/PlatformContext';
import { ThemeProvider } from '../runtime/themeLayoutContexts';
import { sampleTokens } from '../test-support/sampleTokens';
import { createTestPlatform } from '../test-support/testPlatform';
import { ConfirmProvider, useConfirm } from './ConfirmProvider';
import type { ConfirmFunction } from './confirmTypes';

/**
 * Mounts the provider the way the shell does — platform, then confirmation,
 * then (optionally) the theme below it — and hands out `confirm`.
 */
function mount(tokens?: DesignTokens) {
  const handle: { confirm: ConfirmFunction | null } = { confirm: null };
  function Capture() {
    handle.confirm = useConfirm();
    return null;
  }
  const content: ReactNode = tokens ? (
    <ThemeProvider tokens={tokens}>
      <Capture />
    </ThemeProvider>
  ) : (
    <Capture />
  );
  const view = render(
    <PlatformProvider platform={createTestPlatform()}>
      <ConfirmProvider>{content}</ConfirmProvider>
    </PlatformProvider>,
  );
  const ask = (...args: Parameters<ConfirmFunction>) => {
    let pending!: Promise<boolean>;
    act(() => {
      pending = handle.confirm!(...args);
    });
    return pending;
  };
  return { view, ask };
}

function settled<T>(promise: Promise<T>): Promise<{ done: boolean; value?: T }> {
  return Promise.race([promise.then((value) => ({ done: true, value })), Promise.resolve({ done: false })]);
}

describe('ConfirmProvider answers', () => {
  it.each([
    ['the confirm button', 'confirm-dialog-confirm', true],
    ['the cancel button', 'confirm-dialog-cancel', false],
    ['a dismissal of the overlay', 'overlay-backdrop', false],
  ])('%s resolves %s and closes the dialog', async (_name, testId, expected) => {
    const { ask } = mount();
    const answer = ask({ message: 'Excluir item?' });
    expect(screen.getByTestId('overlay').dataset).toMatchObject({ anchor: 'viewport', placement: 'center', backdrop: 'true' });
    fireEvent.click(screen.getByTestId(testId));
    await expect(answer).resolves.toBe(expected);
    expect(screen.queryByTestId('confirm-dialog')).toBeNull();
  });

  it.each([
    ['Escape', 'confirm-dialog', false],
    ['Enter', 'confirm-dialog', true],
    ['Enter', 'confirm-dialog-confirm', true],
  ])('%s pressed on %s resolves %s', async (key, testId, expected) => {
    const { ask } = mount();
    const answer = ask({ message: 'Substituir?' });
    act(() => {
      fireEvent.keyDown(screen.getByTestId(testId), { key });
    });
    await expect(answer).resolves.toBe(expected);
    expect(screen.queryByTestId('confirm-dialog')).toBeNull();
  });

  it('labels the buttons "Cancelar" and "Confirmar" unless told otherwise', () => {
    const { ask } = mount();
    ask({ message: 'Sair?' });
    expect(screen.getByTestId('confirm-dialog-cancel').textContent).toBe('Cancelar');
    expect(screen.getByTestId('confirm-dialog-confirm').textContent).toBe('Confirmar');
    ask({ message: 'Sair?', cancelLabel: 'Voltar', confirmLabel: 'Sair' });
    expect(screen.getByTestId('confirm-dialog-cancel').textContent).toBe('Voltar');
    expect(screen.getByTestId('confirm-dialog-confirm').textContent).toBe('Sair');
  });

  it('answers the first of two requests in a row with false at once; the second waits for the user', async () => {
    const { ask } = mount();
    const first = ask({ message: 'Primeira?' });
    const second = ask({ message: 'Segunda?' });
    await expect(first).resolves.toBe(false);
    expect(await settled(second)).toEqual({ done: false });
    expect(screen.getAllByTestId('confirm-dialog')).toHaveLength(1);
    expect(screen.getByTestId('confirm-dialog-title').textContent).toBe('Segunda?');
    fireEvent.click(screen.getByTestId('confirm-dialog-confirm'));
    await expect(second).resolves.toBe(true);
  });

  it('answers an open request with false when the provider unmounts', async () => {
    const { view, ask } = mount();
    const answer = ask({ message: 'Fechar?' });
    view.unmount();
    await expect(answer).resolves.toBe(false);
  });
});

describe('ConfirmProvider look', () => {
  it('shows the first line in the title style and the others in the body style, with the dark palette before a theme', () => {
    const { ask } = mount();
    ask({ message: 'Cancelar venda?\nOs itens serão removidos.\nEsta ação não pode ser desfeita.' });
    const title = screen.getByTestId('confirm-dialog-title');
    const body = screen.getAllByTestId('confirm-dialog-body');
    expect(title.textContent).toBe('Cancelar venda?');
    expect(title.style).toMatchObject({ fontSize: '17px', fontWeight: '600', color: 'rgb(242, 243, 247)' });
    expect(body.map((line) => line.textContent)).toEqual(['Os itens serão removidos.', 'Esta ação não pode ser desfeita.']);
    expect(body[0]!.style).toMatchObject({ fontSize: '14px', color: 'rgb(156, 161, 176)' });
    expect(screen.getByTestId('confirm-dialog').style.background).toBe('rgb(29, 31, 39)');
  });

  it('follows the theme provider mounted below it, including the danger tone', () => {
    const { ask } = mount(sampleTokens());
    ask({ message: 'Excluir?\nDefinitivo.', tone: 'danger' });
    expect(screen.getByTestId('confirm-dialog').style.background).toBe('rgb(255, 255, 255)');
    expect(screen.getByTestId('confirm-dialog-title').style.fontSize).toBe('19px');
    expect(screen.getByTestId('confirm-dialog-body').style.color).toBe('rgb(92, 92, 92)');
    expect(screen.getByTestId('confirm-dialog-confirm').style.background).toBe('rgb(207, 19, 34)');
  });
});
