import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { notificationStreamUrl, parseNotificationPayload } from './notificationPayload';
import { ShellErrorProvider, useShellErrors } from './ShellErrorProvider';
import { useNotificationStream, type NotificationStreamOptions, type NotificationStreamSource } from './useNotificationStream';

class FakeStream implements NotificationStreamSource {
  listeners = new Map<string, (event: MessageEvent) => void>();
  closed = false;
  constructor(readonly url: string) {}
  addEventListener(type: string, listener: (event: MessageEvent) => void) {
    this.listeners.set(type, listener);
  }
  removeEventListener(type: string) {
    this.listeners.delete(type);
  }
  close() {
    this.closed = true;
  }
  emit(data: string) {
    this.listeners.get('notification')?.(new MessageEvent('notification', { data }));
  }
}

const wrapper = ({ children }: { children?: ReactNode }) => <ShellErrorProvider>{children}</ShellErrorProvider>;

function mount(options: Omit<NotificationStreamOptions, 'openStream'>) {
  const streams: FakeStream[] = [];
  const openStream = (url: string) => {
    const stream = new FakeStream(url);
    streams.push(stream);
    return stream;
  };
  const hook = renderHook(
    (props: Omit<NotificationStreamOptions, 'openStream'>) => {
      useNotificationStream({ ...props, openStream });
      return useShellErrors();
    },
    { wrapper, initialProps: options },
  );
  return { ...hook, streams };
}

afterEach(() => vi.restoreAllMocks());

describe('payload rules', () => {
  test.each<[string, string, ReturnType<typeof parseNotificationPayload>['ok']]>([
    ['a valid notice', '{"level":"warning","message":"m","title":"t"}', true],
    ['level outside the four', '{"level":"debug","message":"m"}', false],
    ['message not text', '{"level":"info","message":3}', false],
    ['an array', '[]', false],
    ['null', 'null', false],
    ['not JSON', '{', false],
  ])('%s', (_name, data, ok) => {
    expect(parseNotificationPayload(data).ok).toBe(ok);
  });

  test('a title that is not text is dropped', () => {
    expect(parseNotificationPayload('{"level":"info","message":"m","title":5}')).toEqual({
      ok: true,
      notification: { level: 'info', message: 'm' },
    });
  });

  test('the token is appended to the query, encoded', () => {
    expect(notificationStreamUrl('https://a/s', 'a b&c')).toBe('https://a/s?token=a%20b%26c');
    expect(notificationStreamUrl('https://a/s?x=1', 't')).toBe('https://a/s?x=1&token=t');
  });
});

describe('useNotificationStream', () => {
  test('nothing opens without a token', () => {
    const { streams } = mount({ url: 'https://a/s' });
    expect(streams).toHaveLength(0);
  });

  test('valid events become toasts; bad ones are dropped with a warning', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { streams, result } = mount({ url: 'https://a/s', token: 'tk' });
    expect(streams[0]?.url).toBe('https://a/s?token=tk');
    act(() => {
      streams[0]?.emit('{"level":"debug","message":"x"}');
      streams[0]?.emit('not json');
      streams[0]?.emit('{"level":"error","message":"Caixa fechado","title":"Aviso"}');
    });
    expect(warn).toHaveBeenCalledWith(
      '[notification-stream] payload descartado (level/message fora do contrato):',
      '{"level":"debug","message":"x"}',
    );
    expect(warn).toHaveBeenCalledWith('[notification-stream] payload inválido (JSON):', expect.any(SyntaxError));
    expect(result.current.toasts).toMatchObject([{ level: 'error', message: 'Caixa fechado', title: 'Aviso' }]);
  });

  test('onMessage takes the notice instead of a toast', () => {
    const onMessage = vi.fn();
    const { streams, result } = mount({ url: 'https://a/s', token: 'tk', onMessage });
    act(() => streams[0]?.emit('{"level":"info","message":"m"}'));
    expect(onMessage).toHaveBeenCalledWith({ level: 'info', message: 'm' }, expect.objectContaining({ notify: expect.any(Function) }));
    expect(result.current.toasts).toEqual([]);
  });

  test('changing the token closes the old stream; unmounting closes the new one', () => {
    const { streams, rerender, unmount } = mount({ url: 'https://a/s', token: 'one' });
    rerender({ url: 'https://a/s', token: 'two' });
    expect(streams[0]?.closed).toBe(true);
    expect(streams[0]?.listeners.size).toBe(0);
    unmount();
    expect(streams[1]?.closed).toBe(true);
  });

  test('without a transport it warns and stops', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.stubGlobal('EventSource', undefined);
    renderHook(() => useNotificationStream({ url: 'https://a/s', token: 't' }), { wrapper });
    expect(warn).toHaveBeenCalledWith('[notification-stream] transporte SSE indisponível nesta plataforma; stream não iniciado');
    vi.unstubAllGlobals();
  });
});
