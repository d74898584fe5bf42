/**
 * The page's only door to the host. Each call travels as a window message to
 * the host's private relay with a port of its own, and the answer comes back
 * on that port only: no other listener of the window sees it. Host events
 * arrive as window messages. No other module knows the transport.
 */
import type { HostCommandArgs, HostCommandName, HostCommandResult } from './commands';
import { DesktopError } from './errors';

type HostReply = { ok: true; value: unknown } | { ok: false; error: string };

type HostEvent = { type: 'brenko:event'; name: string; payload: unknown };

const listeners = new Map<string, Set<(payload: unknown) => void>>();
let listening = false;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

function onMessage(event: MessageEvent): void {
  if (event.source !== window || event.origin !== window.location.origin || !isObject(event.data)) return;
  const data = event.data;
  if (data.type === 'brenko:event') {
    const hostEvent = data as HostEvent;
    for (const listener of listeners.get(hostEvent.name) ?? []) listener(hostEvent.payload);
  }
}

function ensureListening(): void {
  if (listening) return;
  listening = true;
  window.addEventListener('message', onMessage);
}

const isBytes = (value: unknown) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);

/**
 * Arguments without bytes travel to the relay as JSON text: every listener of
 * the window then receives one string instead of rebuilding the whole graph of
 * objects. Bytes, and what JSON cannot write, go as they are.
 */
function wireArgs(args: object): { args: object } | { argsJson: string } {
  if (Object.values(args).some(isBytes)) return { args };
  try {
    return { argsJson: JSON.stringify(args) };
  } catch {
    return { args };
  }
}

/** Arguments may be left out only by commands that take none. */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- "every member optional" is spelled {} extends T
type ArgsParameter<K extends HostCommandName> = {} extends HostCommandArgs<K>
  ? [args?: HostCommandArgs<K>]
  : [args: HostCommandArgs<K>];

/** Calls a host command; rejects with a {@link DesktopError} carrying the host's text. */
export function invoke<K extends HostCommandName>(cmd: K, ...[args]: ArgsParameter<K>): Promise<HostCommandResult<K>> {
  return new Promise<HostCommandResult<K>>((resolve, reject) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = (event: MessageEvent) => {
      channel.port1.close();
      const reply = (isObject(event.data) ? event.data : { ok: false, error: 'invalid reply' }) as HostReply;
      if (reply.ok) resolve(reply.value as HostCommandResult<K>);
      else reject(new DesktopError(cmd, reply.error));
    };
    window.postMessage({ type: 'brenko:invoke', cmd, ...wireArgs(args ?? {}) }, window.location.origin, [channel.port2]);
  });
}

/** Subscribes to a host event on this page only; returns the unsubscribe function. */
export function onHostEvent(name: string, handler: (payload: unknown) => void): () => void {
  ensureListening();
  let set = listeners.get(name);
  if (!set) {
    set = new Set();
    listeners.set(name, set);
  }
  set.add(handler);
  return () => {
    set.delete(handler);
  };
}
