import { act, render, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { ShellErrorProvider, useShellErrors } from './ShellErrorProvider';
import type { ShellToastLevel } from './shellMessageTypes';

const wrapper = ({ children }: { children?: ReactNode }) => <ShellErrorProvider>{children}</ShellErrorProvider>;

describe('toasts', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test.each<[ShellToastLevel, number]>([
    ['error', 8000],
    ['warning', 6000],
    ['info', 4000],
    ['success', 4000],
  ])('a %s toast stays %i ms by default', (level, ms) => {
    const { result } = renderHook(() => useShellErrors(), { wrapper });
    act(() => void result.current.pushToast({ level, message: 'm' }));
    act(() => vi.advanceTimersByTime(ms - 1));
    expect(result.current.toasts).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.toasts).toHaveLength(0);
  });

  test('an explicit duration wins over the level default', () => {
    const { result } = renderHook(() => useShellErrors(), { wrapper });
    act(() => void result.current.pushToast({ level: 'error', message: 'm', durationMs: 1000 }));
    act(() => vi.advanceTimersByTime(1000));
    expect(result.current.toasts).toEqual([]);
  });

  test('toasts keep push order and closing one early cancels its timer', () => {
    const { result } = renderHook(() => useShellErrors(), { wrapper });
    let first = '';
    act(() => {
      first = result.current.pushToast({ level: 'info', message: 'one', title: 't' });
      result.current.pushToast({ level: 'info', message: 'two' });
    });
    expect(result.current.toasts.map((t) => t.message)).toEqual(['one', 'two']);
    expect(result.current.toasts[0]).toMatchObject({ level: 'info', title: 't' });
    act(() => result.current.dismissToast(first));
    expect(vi.getTimerCount()).toBe(1);
    expect(result.current.toasts.map((t) => t.message)).toEqual(['two']);
  });

  test('unmounting the provider clears every timer', () => {
    const { result, unmount } = renderHook(() => useShellErrors(), { wrapper });
    act(() => void result.current.pushToast({ level: 'info', message: 'm' }));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('fatal state', () => {
  test('clearFatalIfKey clears only the state raised under that key', () => {
    const { result } = renderHook(() => useShellErrors(), { wrapper });
    act(() => result.current.setFatal({ key: 'services', title: 'T', message: 'M' }));
    act(() => result.current.clearFatalIfKey('registry'));
    expect(result.current.fatal?.key).toBe('services');
    act(() => result.current.clearFatalIfKey('services'));
    expect(result.current.fatal).toBeNull();
  });

  test('a new state replaces the old and clearFatal clears any', () => {
    const { result } = renderHook(() => useShellErrors(), { wrapper });
    act(() => result.current.setFatal({ key: 'a', title: 'A', message: 'a' }));
    act(() => result.current.setFatal({ title: 'B', message: 'b' }));
    expect(result.current.fatal).toEqual({ title: 'B', message: 'b' });
    act(() => result.current.clearFatal());
    expect(result.current.fatal).toBeNull();
  });
});

test('useShellErrors outside its provider names the provider', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  function Probe() {
    useShellErrors();
    return null;
  }
  expect(() => render(<Probe />)).toThrow('useShellErrors must be used within ShellErrorProvider');
  vi.restoreAllMocks();
});
