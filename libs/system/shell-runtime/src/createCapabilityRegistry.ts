import { capabilityNotRegisteredMessage, type CapabilityRegistration, type ICapabilityRegistry } from '@mfe/interface';

/**
 * Registrations bucketed by kind, oldest first. Kinds keep the order of their
 * first registration, so `list` is stable across re-registrations.
 */
export function createCapabilityRegistry(): ICapabilityRegistry {
  const buckets = new Map<string, CapabilityRegistration[]>();

  const select = (kind: string, id: string | undefined): CapabilityRegistration | undefined => {
    const bucket = buckets.get(kind);
    if (!bucket || bucket.length === 0) return undefined;
    // Without an id the most recent registration serves the role: theme bindings come last.
    if (id === undefined) return bucket[bucket.length - 1];
    return bucket.find((reg) => reg.manifest.id === id);
  };

  return {
    register(reg) {
      const kind = reg.manifest.kind;
      const kept = (buckets.get(kind) ?? []).filter((existing) => existing.manifest.id !== reg.manifest.id);
      kept.push(reg);
      buckets.set(kind, kept);
    },
    require<A = unknown>(kind: string, id?: string): A {
      const reg = select(kind, id);
      if (!reg) throw new Error(capabilityNotRegisteredMessage(kind, id));
      return reg.api as A;
    },
    optional<A = unknown>(kind: string, id?: string): A | null {
      const reg = select(kind, id);
      return reg ? (reg.api as A) : null;
    },
    list() {
      return [...buckets.values()].flat();
    },
  };
}
