// @vitest-environment jsdom
import { afterEach, describe, expect, test } from 'vitest';

import { onFocusChanged } from './app';
import { playRelay } from './testRelay';

function fromHost(data: unknown) {
  window.dispatchEvent(new MessageEvent('message', { data, source: window, origin: window.location.origin }));
}

/** Plays the host's relay: answers each command from `answers` and records the calls. */
function relay(answers: Record<string, { ok: true; value: unknown } | { ok: false; error: string }>) {
  const calls: { cmd: string; args: unknown }[] = [];
  stop = playRelay((call) => {
    // Arguments without bytes travel as one JSON text.
    calls.push({ cmd: call.cmd, args: call.argsJson === undefined ? call.args : JSON.parse(call.argsJson) });
    return answers[call.cmd] ?? { ok: false, error: `command ${call.cmd} not found` };
  });
  return calls;
}

let stop = () => {};
afterEach(() => stop());

describe('application listeners', () => {
  test('focus changes reach the handler until it is removed, which the host is told by id', async () => {
    const calls = relay({ 'app.register_listener': { ok: true, value: 7 }, 'app.remove_listener': { ok: true, value: null } });
    const seen: unknown[] = [];
    const remove = await onFocusChanged((payload) => seen.push(payload));
    fromHost({ type: 'brenko:event', name: 'app://focus', payload: { focused: false } });
    await remove();
    fromHost({ type: 'brenko:event', name: 'app://focus', payload: { focused: true } });
    expect(seen).toEqual([{ focused: false }]);
    expect(calls).toEqual([
      { cmd: 'app.register_listener', args: { event: 'focus' } },
      { cmd: 'app.remove_listener', args: { id: 7 } },
    ]);
  });

  test('a refused registration rejects with the host text and leaves no handler behind', async () => {
    relay({ 'app.register_listener': { ok: false, error: 'unknown application event: focus' } });
    const seen: unknown[] = [];
    await expect(onFocusChanged((payload) => seen.push(payload))).rejects.toMatchObject({
      name: 'DesktopError',
      command: 'app.register_listener',
      message: 'unknown application event: focus',
    });
    fromHost({ type: 'brenko:event', name: 'app://focus', payload: { focused: true } });
    expect(seen).toEqual([]);
  });
});
