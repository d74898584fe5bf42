import type { ICapabilityRegistry } from '@mfe/interface';

export function unresolvedBindingMessage(role: string, use: string): string {
  return `Theme capability binding role="${role}" use="${use}" não resolve: capability remota não carregada`;
}

/**
 * Stands in for an implementation that a remote module would register under
 * its own kind. Every property read looks it up again, so a registration made
 * later is picked up; the proxy never resolves to its own registration under
 * `role`. Only reads are forwarded: `in`, key listing and assignment act on
 * the empty target.
 */
export function createLazyRemoteCapability(registry: ICapabilityRegistry, role: string, use: string): object {
  return new Proxy(
    {},
    {
      get(_target, property) {
        const resolved = registry.list().find((reg) => reg.manifest.id === use && reg.manifest.kind !== role);
        if (!resolved) throw new Error(unresolvedBindingMessage(role, use));
        const api = resolved.api as Record<PropertyKey, unknown>;
        const value = api[property];
        return typeof value === 'function' ? value.bind(api) : value;
      },
    },
  );
}
