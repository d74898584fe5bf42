/**
 * The page's only door to the host. Calls travel as window messages to the
 * host's private relay, which answers the same way; no other module knows the
 * transport.
 */
import type { HostCommandArgs, HostCommandName, HostCommandResult } from './commands';
import { DesktopError } from './errors';

type HostReply =
  | { type: 'brenko:reply'; id: number; ok: true; value: unknown }
  | { type: 'brenko:reply'; id: number; ok: false; error: string };

type HostEvent = { type: 'brenko:event'; name: string; payload: unknown };

type Pending = { command: string; resolve: (value: unknown) => void; reject: (error: Error) => void };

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
    else call.reject(new DesktopError(call.command, reply.error));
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
  ensureListening();
  const id = nextId++;
  return new Promise<HostCommandResult<K>>((resolve, reject) => {
    pending.set(id, { command: cmd, resolve: resolve as (value: unknown) => void, reject });
    window.postMessage({ type: 'brenko:invoke', id, cmd, ...wireArgs(args ?? {}) }, window.location.origin);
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
