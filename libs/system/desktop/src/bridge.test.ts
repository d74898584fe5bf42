import { afterEach, describe, expect, test } from 'vitest';

import { invoke, onHostEvent } from './bridge';
import { DesktopError } from './errors';
import { listen } from './events';

type Invoke = { type: 'brenko:invoke'; id: number; cmd: string };

// jsdom's postMessage gives an empty origin and a null source; the page's checks expect its own window.
function hostEvent(name: string, payload: unknown) {
  window.dispatchEvent(new MessageEvent('message', { data: { type: 'brenko:event', name, payload }, source: window, origin: window.location.origin }));
}

let stop = () => {};
afterEach(() => stop());

describe('errors', () => {
  test.each([
    ['window.title not allowed: the caller is not the application page', 'not-allowed'],
    ['menu.nope not allowed', 'not-allowed'],
    ['command menu.nope not found', 'not-found'],
    ['invalid args: missing required key title', 'invalid-args'],
    ['no window labelled segunda', 'failed'],
  ])('%s is a DesktopError of kind %s', (message, kind) => {
    const error = new DesktopError('window.title', message);
    expect(error).toBeInstanceOf(Error);
    expect(error).toMatchObject({ name: 'DesktopError', command: 'window.title', kind, message });
  });
});

describe('listen', () => {
  test('a refused registration leaves no page listener behind', async () => {
    // Plays the host's relay, answering from the page's own window.
    const relay = (event: MessageEvent) => {
      const data = event.data as Invoke | undefined;
      if (!data || data.type !== 'brenko:invoke') return;
      const reply = data.cmd === 'event.listen' ? { ok: false, error: 'invalid event name: x y' } : { ok: true, value: null };
      window.dispatchEvent(new MessageEvent('message', { data: { type: 'brenko:reply', id: data.id, ...reply }, source: window, origin: window.location.origin }));
    };
    window.addEventListener('message', relay);
    stop = () => window.removeEventListener('message', relay);

    const seen: unknown[] = [];
    await expect(listen('x y', (payload) => seen.push(payload))).rejects.toMatchObject({ kind: 'failed', command: 'event.listen' });
    hostEvent('x y', 1);
    expect(seen).toEqual([]);
  });

  test('host events reach page listeners until they unsubscribe', () => {
    const seen: unknown[] = [];
    const off = onHostEvent('menu://activated', (payload) => seen.push(payload));
    hostEvent('menu://activated', { id: 'abrir' });
    off();
    hostEvent('menu://activated', { id: 'fechar' });
    expect(seen).toEqual([{ id: 'abrir' }]);
  });
});

describe('invoke', () => {
  test('arguments go to the relay as JSON text, or as they are when they carry bytes', async () => {
    const sent: unknown[] = [];
    const relay = (event: MessageEvent) => {
      const data = event.data as (Invoke & Record<string, unknown>) | undefined;
      if (!data || data.type !== 'brenko:invoke') return;
      sent.push('argsJson' in data ? ['text', JSON.parse(data.argsJson as string)] : ['as is', data.args]);
      window.dispatchEvent(new MessageEvent('message', { data: { type: 'brenko:reply', id: data.id, ok: true, value: true }, source: window, origin: window.location.origin }));
    };
    window.addEventListener('message', relay);
    stop = () => window.removeEventListener('message', relay);

    const statements = [{ query: 'INSERT INTO t VALUES ($1);', values: ['ção ☕'] }];
    await expect(invoke('sql.batch', { db: 'sqlite:x.db', statements })).resolves.toBe(true);
    const value = new Uint8Array([1, 2]);
    await expect(invoke('vault.insert', { vault: 'v', client: 'c', key: 'k', value })).resolves.toBe(true);
    expect(sent).toEqual([
      ['text', { db: 'sqlite:x.db', statements }],
      ['as is', { vault: 'v', client: 'c', key: 'k', value }],
    ]);
  });
});
