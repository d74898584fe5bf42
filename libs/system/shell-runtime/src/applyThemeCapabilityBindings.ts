import type { CapacityBinding, ICapabilityRegistry } from '@mfe/interface';

import { createLazyRemoteCapability } from './lazyRemoteCapability';

/** Implementation id → factory of a new API object, for capabilities only the shell can provide. */
export type LocalCapabilityFactories = Readonly<Record<string, () => unknown>>;

export interface ThemeCapabilityBindingsInput {
  registry: ICapabilityRegistry;
  /** Role → binding, from the layout's shell branch; may be absent. */
  bindings: Readonly<Record<string, CapacityBinding>> | null | undefined;
  localFactories: LocalCapabilityFactories;
}

/**
 * Registers one implementation per role named by the theme. A local factory
 * makes a new API object on every application; any other id becomes a lazy
 * proxy that fails at its first use while nothing provides that id.
 */
export function applyThemeCapabilityBindings({ registry, bindings, localFactories }: ThemeCapabilityBindingsInput): void {
  if (!bindings) return;
  for (const [role, binding] of Object.entries(bindings)) {
    const factory = Object.hasOwn(localFactories, binding.use) ? localFactories[binding.use] : undefined;
    const api = factory ? factory() : createLazyRemoteCapability(registry, role, binding.use);
    registry.register({
      manifest: { id: binding.use, kind: role, version: '0.0.0', scope: 'theme', load: binding.load },
      api,
    });
  }
}
