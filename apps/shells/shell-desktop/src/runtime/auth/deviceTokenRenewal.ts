import type { DeviceTokenAnswer } from '../../platform/host/pairing';
import { sessionService, type SessionService } from './sessionService';

/**
 * `renewed`: the host logged the device in; the new token is stored and in
 * memory. `refused`: the device service itself refused the device (401, 403,
 * or a 404 with the service's own JSON error), so the terminal is no longer
 * allowed. `unavailable`: anything else (network, 5xx, a gateway's HTML 404,
 * nothing stored); the terminal keeps its pairing.
 */
export type DeviceTokenRenewal = 'renewed' | 'refused' | 'unavailable';

export interface DeviceTokenRenewalOptions {
  /** The host's device login; the host decides what counts as the service's refusal. */
  capability: { renewDeviceToken(): Promise<DeviceTokenAnswer> };
  session?: Pick<SessionService, 'syncSessionToken'>;
}

/**
 * A device login with the stored credentials, shared by every caller that
 * finds the device token refused while one is running (the heartbeat and the
 * HTTP client can both hit an expired token at the same moment).
 */
export function createDeviceTokenRenewal({
  capability,
  session = sessionService,
}: DeviceTokenRenewalOptions): () => Promise<DeviceTokenRenewal> {
  let running: Promise<DeviceTokenRenewal> | null = null;

  async function renew(): Promise<DeviceTokenRenewal> {
    let answer: DeviceTokenAnswer;
    try {
      answer = await capability.renewDeviceToken();
    } catch (error) {
      console.warn('[shell-desktop] renovação do token do aparelho falhou:', error);
      return 'unavailable';
    }
    if (answer.outcome === 'refused') {
      console.warn('[shell-desktop] login do aparelho recusado:', answer.message);
      return 'refused';
    }
    if (answer.outcome !== 'renewed') {
      console.warn('[shell-desktop] renovação do token do aparelho falhou:', answer.message);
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
