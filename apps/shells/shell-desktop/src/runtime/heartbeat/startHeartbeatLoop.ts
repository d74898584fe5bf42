import type { HeartbeatRequest } from '@mfe/interface';
import type { PairingCommand } from '@mfe/pairing';

import type { DeviceTokenRenewal } from '../auth/deviceTokenRenewal';
import { isServiceRefusal } from '../auth/serviceRefusal';
import { readHeartbeatInterval } from './heartbeatInterval';
import { readPendingCommand } from './pendingCommand';
import { parseRetryAfter } from './retryAfter';

export const HEARTBEAT_INTERVAL_SEC = 60;
/** A beat that takes longer is abandoned, so that the next one can deliver "wipe" or "disable". */
export const HEARTBEAT_TIMEOUT_MS = 30_000;
export const AUTH_EXPIRED_COMMAND = 'auth-expired';

export interface HeartbeatLoopOptions {
  /** Absolute URL of the heartbeat route. */
  endpoint: string;
  /** Read before every request; the device's token, never the operator's. */
  getAuthToken: () => string | null;
  /** The period until the device service sets another in an answer (`heartbeatIntervalSec`). */
  intervalSec?: number;
  capability: { dispatchCommand(command: PairingCommand): void };
  onError?: (error: unknown) => void;
  /** Called for every beat the back end accepted (2xx). */
  onSuccess?: () => void;
  /**
   * Called when the device token is refused: a device login with the stored
   * credentials. Only a refused login ends in "auth-expired"; without this
   * option every refusal does.
   */
  renewDeviceToken?: () => Promise<DeviceTokenRenewal>;
  timeoutMs?: number;
  /** Draws the phase of later beats (uniform in [0, 1)); `Math.random` unless given. */
  random?: () => number;
  /**
   * Sends one beat instead of a page `fetch` to `endpoint` (the host sends it
   * with the stored device token, and so learns the commands the service sent).
   */
  send?: (processedCommand: string | null) => Promise<Response>;
}

export interface HeartbeatLoop {
  stop(): void;
  isRunning(): boolean;
}

/** Statuses by which a busy device service asks the fleet to slow down. */
const SLOW_DOWN_STATUSES = [429, 503];

/**
 * Beats at once and then every `intervalSec` seconds, at a phase drawn at
 * random so that terminals started together do not beat together; one beat
 * in flight at most. A `Retry-After` on a 429 or 503 holds the next beat
 * until it expires, and the beats then go on at a phase drawn anew. An
 * accepted beat whose answer sets another period (`heartbeatIntervalSec`,
 * 10 s to 1 h) moves the beats to it, again at a phase drawn anew; the period
 * holds until an answer sets another.
 */
export function startHeartbeatLoop(options: HeartbeatLoopOptions): HeartbeatLoop {
  const { endpoint, getAuthToken, capability, onError, onSuccess, renewDeviceToken, send } = options;
  let intervalMs = (options.intervalSec ?? HEARTBEAT_INTERVAL_SEC) * 1000;
  const timeoutMs = options.timeoutMs ?? HEARTBEAT_TIMEOUT_MS;
  const random = options.random ?? Math.random;
  let running = true;
  let busy = false;
  let lastProcessed: string | null = null;
  let lastRejected: string | null = null;
  let lastRejectedInterval: string | null = null;
  let inFlight: AbortController | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  /** The next beat in `delayMs`, and the later ones every period from it (fixed rate: a slow beat does not push them). */
  function scheduleFrom(delayMs: number): void {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      scheduleFrom(intervalMs);
      beat();
    }, delayMs);
  }

  /** A phase anywhere in the period, the gap to the previous beat averaging one period. */
  const spreadDelay = (base: number) => base + Math.floor(random() * intervalMs);

  function honourRetryAfter(response: Response): void {
    if (!SLOW_DOWN_STATUSES.includes(response.status)) return;
    const waitMs = parseRetryAfter(response.headers.get('Retry-After'), Date.now());
    if (waitMs === null || !running) return;
    scheduleFrom(spreadDelay(waitMs));
  }

  function followInterval(answer: unknown): void {
    const interval = readHeartbeatInterval(answer);
    if (interval.kind === 'rejected') {
      if (interval.description !== lastRejectedInterval) {
        console.warn(`[heartbeat] heartbeatIntervalSec recusado: ${interval.description}`);
      }
      lastRejectedInterval = interval.description;
      return;
    }
    if (interval.kind === 'none' || interval.seconds * 1000 === intervalMs) return;
    intervalMs = interval.seconds * 1000;
    // A fleet told at once must not beat together from then on.
    scheduleFrom(spreadDelay(intervalMs / 2));
  }

  async function post(signal: AbortSignal): Promise<Response | null> {
    const token = getAuthToken();
    if (!token) return null;
    if (send) return send(lastProcessed);
    const body: HeartbeatRequest = lastProcessed === null ? {} : { processedCommand: lastProcessed };
    return fetch(endpoint, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: JSON.stringify(body),
      signal,
    });
  }

  async function runBeat(signal: AbortSignal): Promise<void> {
    const live = () => running && !signal.aborted;
    let response = await post(signal);
    if (!response || !live()) return;

    if (await isServiceRefusal(response)) {
      if (!renewDeviceToken) {
        capability.dispatchCommand({ type: AUTH_EXPIRED_COMMAND });
        return;
      }
      const renewal = await renewDeviceToken();
      if (!live()) return;
      if (renewal === 'refused') {
        capability.dispatchCommand({ type: AUTH_EXPIRED_COMMAND });
        return;
      }
      if (renewal !== 'renewed') return;
      response = await post(signal);
      if (!response || !live()) return;
    }
    // Any other status keeps the acknowledgement for the next beat.
    if (!response.ok) {
      honourRetryAfter(response);
      return;
    }

    onSuccess?.();
    lastProcessed = null;
    const text = await response.text();
    if (!live()) return;
    const answer: unknown = text.trim() === '' ? {} : JSON.parse(text);
    followInterval(answer);
    const pending = readPendingCommand(answer);
    if (pending.kind === 'rejected') {
      // A back end repeats an unacknowledged command on every beat: one line is enough.
      if (pending.description !== lastRejected) console.warn(`[heartbeat] pendingCommand recusado: ${pending.description}`);
      lastRejected = pending.description;
      return;
    }
    if (pending.kind === 'none') return;
    lastProcessed = pending.name;
    capability.dispatchCommand({ type: pending.name });
  }

  function beat(): void {
    if (busy || !running) return;
    busy = true;
    const controller = new AbortController();
    inFlight = controller;
    const timer = setTimeout(
      () => controller.abort(new Error(`heartbeat sem resposta em ${Math.round(timeoutMs / 1000)} s`)),
      timeoutMs,
    );
    const abandoned = new Promise<never>((_, reject) => {
      controller.signal.addEventListener('abort', () => reject(controller.signal.reason));
    });
    Promise.race([runBeat(controller.signal), abandoned])
      .catch((error: unknown) => {
        if (running) onError?.(error);
      })
      .finally(() => {
        clearTimeout(timer);
        if (inFlight === controller) inFlight = null;
        busy = false;
      });
  }

  beat();
  scheduleFrom(spreadDelay(intervalMs / 2));

  return {
    stop() {
      if (!running) return;
      running = false;
      if (timer !== null) clearTimeout(timer);
      timer = null;
      inFlight?.abort(new Error('heartbeat parado'));
    },
    isRunning: () => running,
  };
}
