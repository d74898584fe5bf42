import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { expect, test, vi } from 'vitest';

import { ShellErrorProvider, useShellErrors } from './ShellErrorProvider';
import { ASYNC_FAILURE_MESSAGE, useAsyncWithNotification, type AsyncNotificationOptions } from './useAsyncWithNotification';

const wrapper = ({ children }: { children?: ReactNode }) => <ShellErrorProvider>{children}</ShellErrorProvider>;

function setup(options: AsyncNotificationOptions) {
  return renderHook(() => ({ run: useAsyncWithNotification(options), shell: useShellErrors() }), { wrapper });
}

test('success returns the result and raises the success notice only when one is configured', async () => {
  const quiet = setup({});
  await act(async () => expect(await quiet.result.current.run(async () => 5)).toBe(5));
  expect(quiet.result.current.shell.toasts).toEqual([]);

  const loud = setup({ successMessage: 'Salvo', successTitle: 'Produto' });
  await act(async () => void (await loud.result.current.run(async () => 1)));
  expect(loud.result.current.shell.toasts).toMatchObject([{ level: 'success', message: 'Salvo', title: 'Produto' }]);
});

test('failure logs the detail, shows the generic notice and re-throws', async () => {
  const log = vi.spyOn(console, 'error').mockImplementation(() => {});
  const { result } = setup({ errorTitle: 'Estoque', successMessage: 'nunca' });
  const failure = new Error('HTTP 500 stack detail');
  await act(async () => {
    await expect(result.current.run(() => Promise.reject(failure))).rejects.toBe(failure);
  });
  expect(log).toHaveBeenCalledWith('[useAsyncWithNotification]', failure);
  expect(result.current.shell.toasts).toMatchObject([{ level: 'error', message: ASYNC_FAILURE_MESSAGE, title: 'Estoque' }]);
  log.mockRestore();
});
