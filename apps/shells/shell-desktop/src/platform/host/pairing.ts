import { invoke, type DeviceTokenAnswer, type HeartbeatAnswer } from '@mfe/desktop';
import type { PairedIdentity } from '@mfe/pairing';

export type { DeviceTokenAnswer, HeartbeatAnswer };

/**
 * The terminal's pairing as the host keeps it. The host performs the pairing,
 * the device login and the heartbeat with the device secret, which never
 * reaches the page: identities come back without it.
 */
export interface PairingHost {
  /** The stored identity (null when none) and why an unreadable vault was set aside (null when it was not). */
  identity(): Promise<{ identity: PairedIdentity | null; recovered: string | null }>;
  /**
   * Pairs with the code or deep-link payload, posted to `endpoint`; resolves once the pairing is stored. A paired
   * terminal is paired anew only with the `link` the host delivered.
   */
  pair(endpoint: string, payload: Record<string, unknown>, link?: string): Promise<PairedIdentity>;
  /** A device login with the stored credentials against the stored device-api. */
  deviceToken(): Promise<DeviceTokenAnswer>;
  heartbeat(processedCommand: string | null): Promise<HeartbeatAnswer>;
  /** Removes the pairing; the host refuses unless the device service asked for it or refused the device. */
  remove(reason: string): Promise<void>;
  operatorToken(): Promise<string | null>;
  saveOperatorToken(token: string): Promise<void>;
  clearOperatorToken(): Promise<void>;
}

export const hostPairing: PairingHost = {
  identity: () => invoke('pairing.identity'),
  pair: (endpoint, payload, link) => invoke('pairing.pair', link === undefined ? { endpoint, payload } : { endpoint, payload, link }),
  deviceToken: () => invoke('pairing.device_token'),
  heartbeat: (processedCommand) => invoke('pairing.heartbeat', processedCommand === null ? {} : { processedCommand }),
  remove: async (reason) => {
    await invoke('pairing.remove', { reason });
  },
  operatorToken: () => invoke('pairing.operator_token'),
  saveOperatorToken: async (token) => {
    await invoke('pairing.save_operator_token', { token });
  },
  clearOperatorToken: async () => {
    await invoke('pairing.clear_operator_token');
  },
};
