/**
 * What keeps the terminal from restarting into a new version: a sale in
 * progress, a form not yet sent, an outbox still delivering. Each feature
 * registers one probe that names why it is busy, or answers null when idle.
 */
import type { BusyProbe, IActivityCapability } from '@mfe/interface';

const probes = new Map<string, BusyProbe>();

export const busyRegistry = {
  /** Adds (or replaces) the probe named `name`; the returned function removes it. */
  register(name: string, probe: BusyProbe): () => void {
    probes.set(name, probe);
    return () => {
      if (probes.get(name) === probe) probes.delete(name);
    };
  },
  /** Why the terminal is busy now, one reason per busy feature; empty when idle. A probe that throws counts as busy. */
  reasons(): string[] {
    const found: string[] = [];
    for (const [name, probe] of probes) {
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
  registerBusy: (name, probe) => busyRegistry.register(name, probe),
  busyReasons: () => busyRegistry.reasons(),
};
