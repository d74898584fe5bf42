// @vitest-environment jsdom
import { afterEach, describe, expect, test } from 'vitest';

import { invoke, onHostEvent } from './bridge';
import { DesktopError } from './errors';
import { listen } from './events';
import { playRelay } from './testRelay';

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
    stop = playRelay((call) => (call.cmd === 'event.listen' ? { ok: false, error: 'invalid event name: x y' } : { ok: true, value: null }));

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
  test('the answer comes back on the call\'s own port: other listeners of the window never see it', async () => {
    const overheard: unknown[] = [];
    const eavesdrop = (event: MessageEvent) => overheard.push(event.data);
    window.addEventListener('message', eavesdrop);
    const stopRelay = playRelay(() => ({ ok: true, value: 'token-do-aparelho' }));
    stop = () => {
      stopRelay();
      window.removeEventListener('message', eavesdrop);
    };
    await expect(invoke('host_name')).resolves.toBe('token-do-aparelho');
    expect(JSON.stringify(overheard)).not.toContain('token-do-aparelho');
  });

  test('arguments go to the relay as JSON text, or as they are when they carry bytes', async () => {
    const sent: unknown[] = [];
    stop = playRelay((call) => {
      sent.push(call.argsJson !== undefined ? ['text', JSON.parse(call.argsJson)] : ['as is', call.args]);
      return { ok: true, value: true };
    });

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
