import { vi } from 'vitest';

export type RelayReply = { ok: true; value: unknown } | { ok: false; error: string };
export type RelayCall = { type: 'brenko:invoke'; cmd: string; args?: unknown; argsJson?: string };

/**
 * Plays the host's relay in unit tests: takes each call the page posts and
 * answers on the port the call brought. Returns the function that stops it.
 */
export function playRelay(answer: (call: RelayCall) => RelayReply): () => void {
  const original = window.postMessage.bind(window);
  const spy = vi.spyOn(window, 'postMessage').mockImplementation(((message: unknown, origin: string, transfer?: Transferable[]) => {
    const call = message as RelayCall | null;
    const port = transfer?.[0] as MessagePort | undefined;
    if (!call || call.type !== 'brenko:invoke' || !port) {
      original(message, origin);
      return;
    }
    port.postMessage(answer(call));
  }) as typeof window.postMessage);
  return () => spy.mockRestore();
}
