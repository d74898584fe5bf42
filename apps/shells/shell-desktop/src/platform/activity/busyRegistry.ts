/**
 * What keeps the terminal from restarting into a new version: a sale in
 * progress, a form not yet sent, an outbox still delivering. Each feature
 * registers one probe that names why it is busy, or answers null when idle.
 */
import type { BusyOptions, BusyProbe, IActivityCapability } from '@mfe/interface';

interface Registered {
  probe: BusyProbe;
  yieldsToQuietHours: boolean;
}

const probes = new Map<string, Registered>();

export const busyRegistry = {
  /** Adds (or replaces) the probe named `name`; the returned function removes it. */
  register(name: string, probe: BusyProbe, options: BusyOptions = {}): () => void {
    const registered = { probe, yieldsToQuietHours: options.yieldsToQuietHours === true };
    probes.set(name, registered);
    return () => {
      if (probes.get(name) === registered) probes.delete(name);
    };
  },
  /**
   * Why the terminal is busy now, one reason per busy feature; empty when idle. A probe that throws counts as busy.
   * Within the quiet hours the probes that yield to them are not asked.
   */
  reasons(within: { quietHours?: boolean } = {}): string[] {
    const found: string[] = [];
    for (const [name, { probe, yieldsToQuietHours }] of probes) {
      if (within.quietHours === true && yieldsToQuietHours) continue;
      try {
        const reason = probe();
        if (reason !== null) found.push(`${name}: ${reason}`);
      } catch (error) {
        found.push(`${name}: ${error instanceof Error ? error.message : String(error)}`);
      }
    }
    return found;
  },
};

/** The registry as remotes see it through the platform object. */
export const activityCapability: IActivityCapability = {
  registerBusy: (name, probe, options) => busyRegistry.register(name, probe, options),
  busyReasons: (within) => busyRegistry.reasons(within),
};
