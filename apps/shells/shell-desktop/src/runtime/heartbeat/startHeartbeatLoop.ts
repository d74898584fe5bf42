import type { HeartbeatRequest } from '@mfe/interface';
import type { PairingCommand } from '@mfe/pairing';

import type { DeviceTokenRenewal } from '../auth/deviceTokenRenewal';
import { isServiceRefusal } from '../auth/serviceRefusal';

export const HEARTBEAT_INTERVAL_SEC = 60;
/** A beat that takes longer is abandoned, so that the next one can deliver "wipe" or "disable". */
export const HEARTBEAT_TIMEOUT_MS = 30_000;
export const AUTH_EXPIRED_COMMAND = 'auth-expired';

export interface HeartbeatLoopOptions {
  /** Absolute URL of the heartbeat route. */
  endpoint: string;
  /** Read before every request; the device's token, never the operator's. */
  getAuthToken: () => string | null;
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

/** Beats at once and then every `intervalSec` seconds; one beat in flight at most. */
export function startHeartbeatLoop(options: HeartbeatLoopOptions): HeartbeatLoop {
  const { endpoint, getAuthToken, capability, onError, onSuccess, renewDeviceToken, send } = options;
  const intervalMs = (options.intervalSec ?? HEARTBEAT_INTERVAL_SEC) * 1000;
  const timeoutMs = options.timeoutMs ?? HEARTBEAT_TIMEOUT_MS;
  let running = true;
  let busy = false;
  let lastProcessed: string | null = null;
  let inFlight: AbortController | null = null;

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
    if (!response.ok) return;

    onSuccess?.();
    lastProcessed = null;
    const text = await response.text();
    if (!live()) return;
    const answer: unknown = text.trim() === '' ? {} : JSON.parse(text);
    const pending = typeof answer === 'object' && answer !== null ? (answer as { pendingCommand?: unknown }).pendingCommand : undefined;
    if (typeof pending !== 'string' || pending.length === 0) return;
    lastProcessed = pending;
    capability.dispatchCommand({ type: pending });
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
  const periodic = setInterval(beat, intervalMs);

  return {
    stop() {
      if (!running) return;
      running = false;
      clearInterval(periodic);
      inFlight?.abort(new Error('heartbeat parado'));
    },
    isRunning: () => running,
  };
}
