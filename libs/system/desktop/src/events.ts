import { invoke, onHostEvent } from './bridge';

export type UnlistenFn = () => Promise<void>;

/**
 * Listens to `event` emitted by the host or by the page; `target` picks the
 * window whose listeners receive it (the main window by default).
 */
export async function listen<T = unknown>(
  event: string,
  handler: (payload: T) => void,
  options: { target?: string } = {},
): Promise<UnlistenFn> {
  const off = onHostEvent(event, (payload) => handler(payload as T));
  let id: number;
  try {
    id = await invoke('event.listen', options.target === undefined ? { event } : { event, target: options.target });
  } catch (error) {
    off();
    throw error;
  }
  return async () => {
    off();
    await invoke('event.unlisten', { id });
  };
}

/** Emits to every listener of every window. */
export const emit = (event: string, payload?: unknown) => invoke('event.emit', { event, payload });

/** Emits to the listeners of the window labelled `target`. */
export const emitTo = (target: string, event: string, payload?: unknown) =>
  invoke('event.emit_to', { target, event, payload });
