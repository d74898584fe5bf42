import type { IPairingCapability, PairingCommand, PairingCredentials } from '@mfe/pairing';

import { hostPairing, type DeviceTokenAnswer, type PairingHost } from '../../platform/host/pairing';
import { createCredentialsStore, credentialsStore as defaultStore, type CredentialsStore } from './credentialsStore';
import { PairingHttpError } from './pairingHttp';
import { PAIRING_MESSAGES as M } from './pairingMessages';

export interface DesktopPairingCapability extends IPairingCapability {
  /** Hands a remote command to every subscribed handler, in subscription order. */
  dispatchCommand(cmd: PairingCommand): void;
  /** A device login by the host with the stored credentials; the answer carries the token only. */
  renewDeviceToken(): Promise<DeviceTokenAnswer>;
  /** One heartbeat sent by the host with the stored device token, as a response. */
  sendHeartbeat(processedCommand: string | null): Promise<Response>;
}

export interface DesktopPairingDeps {
  /** The host's pairing; the page never holds the device secret. */
  host?: PairingHost;
  store?: CredentialsStore;
}

// Statuses whose response has no body.
const NULL_BODY_STATUSES = [204, 205, 304];

/** The reason given to the host when the page removes the pairing without one. */
const UNPAIR_REASON = 'unpair';

export function createDesktopPairingCapability(deps: DesktopPairingDeps = {}): DesktopPairingCapability {
  const host = deps.host ?? hostPairing;
  const store = deps.store ?? (deps.host ? createCredentialsStore(deps.host) : defaultStore);
  const handlers = new Set<(command: PairingCommand) => void>();
  // Pairings run one after another; each knows whether a newer pairing (or a
  // clear) has been asked for since, and a superseded one is not handed on.
  let queue: Promise<unknown> = Promise.resolve();
  let generation = 0;

  return {
    scanQR: () => Promise.reject(new Error(M.scanUnsupported)),

    pair(qr) {
      const mine = ++generation;
      const run = queue.then(async () => {
        if (mine !== generation) throw new Error(M.pairingSuperseded);
        const identity = await host.pair(qr.endpoint, qr.payload, qr.link);
        if (mine !== generation) throw new Error(M.pairingSuperseded);
        return identity;
      });
      queue = run.catch(() => undefined);
      return run;
    },

    renewDeviceToken: () => host.deviceToken(),

    async sendHeartbeat(processedCommand) {
      const answer = await host.heartbeat(processedCommand);
      if (answer.status < 200 || answer.status > 599) throw new Error(`heartbeat: status HTTP ${answer.status}`);
      return new Response(NULL_BODY_STATUSES.includes(answer.status) ? null : answer.body, {
        status: answer.status,
        headers: answer.contentType ? { 'Content-Type': answer.contentType } : {},
      });
    },

    async refresh(creds) {
      const answer = await host.deviceToken();
      if (answer.outcome !== 'renewed') throw new PairingHttpError(answer.message, answer.status);
      const merged: PairingCredentials = {
        ...creds,
        accessToken: answer.accessToken,
        ...(answer.expiresIn !== undefined ? { expiresIn: answer.expiresIn } : {}),
      };
      return merged;
    },

    subscribeCommands(handler) {
      handlers.add(handler);
      return () => {
        handlers.delete(handler);
      };
    },

    dispatchCommand(cmd) {
      for (const handler of [...handlers]) {
        try {
          handler(cmd);
        } catch (error) {
          console.error(`[shell-desktop] comando "${cmd.type}": handler falhou`, error);
        }
      }
    },

    async clear(reason = UNPAIR_REASON) {
      generation += 1;
      handlers.clear();
      await store.clear(reason);
    },
  };
}
