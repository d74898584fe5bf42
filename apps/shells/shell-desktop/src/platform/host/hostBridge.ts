/**
 * The page's only door to the host. Calls travel as window messages to the
 * host's private relay, which answers the same way; no other module knows the
 * transport.
 */
type HostReply =
  | { type: 'brenko:reply'; id: number; ok: true; value: unknown }
  | { type: 'brenko:reply'; id: number; ok: false; error: string };

type HostEvent = { type: 'brenko:event'; name: string; payload: unknown };

type Pending = { resolve: (value: unknown) => void; reject: (error: Error) => void };

const pending = new Map<number, Pending>();
const listeners = new Map<string, Set<(payload: unknown) => void>>();
let nextId = 1;
let listening = false;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

function onMessage(event: MessageEvent): void {
  if (event.source !== window || event.origin !== window.location.origin || !isObject(event.data)) return;
  const data = event.data;
  if (data.type === 'brenko:reply') {
    const reply = data as HostReply;
    const call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(new Error(reply.error));
  } else if (data.type === 'brenko:event') {
    const hostEvent = data as HostEvent;
    for (const listener of listeners.get(hostEvent.name) ?? []) listener(hostEvent.payload);
  }
}

function ensureListening(): void {
  if (listening) return;
  listening = true;
  window.addEventListener('message', onMessage);
}

/** Calls a host command; rejects with the host's error text. */
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  ensureListening();
  const id = nextId++;
  return new Promise<T>((resolve, reject) => {
    pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
    window.postMessage({ type: 'brenko:invoke', id, cmd, args }, window.location.origin);
  });
}

/** Subscribes to a host event; returns the unsubscribe function. */
export function listen(name: string, handler: (payload: unknown) => void): () => void {
  ensureListening();
  let set = listeners.get(name);
  if (!set) {
    set = new Set();
    listeners.set(name, set);
  }
  set.add(handler);
  return () => set.delete(handler);
}
