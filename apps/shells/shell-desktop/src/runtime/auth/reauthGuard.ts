import type { IPairingCapability } from '@mfe/pairing';

import type { DeviceTokenRenewal } from './deviceTokenRenewal';
import { sessionService, type SessionService } from './sessionService';

/** Consecutive refusals of the device token after which the terminal unpairs. */
export const AUTH_FAILURE_THRESHOLD = 3;
export const AUTH_FAILURES_REASON = `auth-failures-${AUTH_FAILURE_THRESHOLD}`;

export interface ReauthGuardOptions {
  capability: Pick<IPairingCapability, 'clear'>;
  onUnpaired: (reason: string) => void;
  session?: Pick<SessionService, 'clearTokenInMemory'>;
  /**
   * A device login tried before giving up on the pairing: the refusals may
   * only mean that the device token expired. Only a refused login unpairs.
   */
  renewDeviceToken?: () => Promise<DeviceTokenRenewal>;
}

export interface ReauthGuard {
  /** Counts a refused request; the third in a row unpairs the terminal. */
  handleAuthFailure(): Promise<void>;
  /** Any accepted request resets the count. */
  noteSuccess(): void;
  /** Unpairs at once; resolves when done. */
  forceUnpair(reason: string): Promise<void>;
}

export function createReauthGuard({
  capability,
  onUnpaired,
  session = sessionService,
  renewDeviceToken,
}: ReauthGuardOptions): ReauthGuard {
  let failures = 0;
  let unpairing: Promise<void> | null = null;

  const unpair = (reason: string): Promise<void> => {
    // A second reason arriving while an unpairing runs joins it rather than
    // reporting the terminal unpaired twice.
    if (unpairing) return unpairing;
    failures = 0;
    const run = async () => {
      try {
        await capability.clear(reason);
      } finally {
        session.clearTokenInMemory();
        onUnpaired(reason);
      }
    };
    const done = run().finally(() => {
      unpairing = null;
    });
    unpairing = done;
    return done;
  };

  return {
    async handleAuthFailure() {
      failures += 1;
      if (failures < AUTH_FAILURE_THRESHOLD) return;
      if (!renewDeviceToken) {
        await unpair(AUTH_FAILURES_REASON);
        return;
      }
      const renewal = await renewDeviceToken();
      if (renewal === 'refused') await unpair(AUTH_FAILURES_REASON);
      else failures = 0;
    },
    noteSuccess() {
      failures = 0;
    },
    forceUnpair: unpair,
  };
}
