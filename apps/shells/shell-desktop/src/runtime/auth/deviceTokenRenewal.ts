import type { IPairingCapability } from '@mfe/pairing';

import { credentialsStore, type CredentialsStore } from '../pairing/credentialsStore';
import { PairingHttpError } from '../pairing/pairingHttp';
import { sessionService, type SessionService } from './sessionService';

/**
 * `renewed`: a new device token is in memory and in the vault. `refused`: the
 * device service refused the device's own credentials (401, 403, 404), so the
 * terminal is no longer allowed. `unavailable`: anything else (network, 5xx,
 * nothing stored); the terminal keeps its pairing.
 */
export type DeviceTokenRenewal = 'renewed' | 'refused' | 'unavailable';

const REFUSED_LOGIN_STATUSES = [401, 403, 404];

export interface DeviceTokenRenewalOptions {
  capability: Pick<IPairingCapability, 'refresh'>;
  store?: Pick<CredentialsStore, 'load'>;
  session?: Pick<SessionService, 'syncSessionToken'>;
}

/**
 * A device login with the stored credentials, shared by every caller that
 * finds the device token refused while one is running (the heartbeat and the
 * HTTP client can both hit an expired token at the same moment).
 */
export function createDeviceTokenRenewal({
  capability,
  store = credentialsStore,
  session = sessionService,
}: DeviceTokenRenewalOptions): () => Promise<DeviceTokenRenewal> {
  let running: Promise<DeviceTokenRenewal> | null = null;

  async function renew(): Promise<DeviceTokenRenewal> {
    const stored = await store.load();
    if (!stored) return 'unavailable';
    try {
      await capability.refresh(stored.identity.credentials);
    } catch (error) {
      if (error instanceof PairingHttpError && REFUSED_LOGIN_STATUSES.includes(error.status)) {
        console.warn('[shell-desktop] login do aparelho recusado:', error.message);
        return 'refused';
      }
      console.warn('[shell-desktop] renovação do token do aparelho falhou:', error);
      return 'unavailable';
    }
    await session.syncSessionToken();
    console.log('[shell-desktop] token do aparelho renovado');
    return 'renewed';
  }

  return () => {
    running ??= renew()
      .catch(() => 'unavailable' as const)
      .finally(() => {
        running = null;
      });
    return running;
  };
}
