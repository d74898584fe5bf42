import type { ComponentType } from 'react';

/** Manifest of a remote feature module. Open for further descriptive fields. */
export interface FeatureManifest {
  id: string;
  name: string;
  domain: string;
  version: string;
  description?: string;
  [descriptive: string]: unknown;
}

/**
 * Renderer handed to the slot registry. Typed loosely on purpose: the props a
 * slot renderer receives belong to the shell that draws it.
 */
export type SlotRendererComponent = ComponentType<never>;

/** What a `library` remote receives in `register`. */
export interface FeatureRegistrationContext {
  slots: {
    register(component: string, variant: string, renderer: SlotRendererComponent): void;
  };
}

/**
 * What a remote module exports, as one object (for example its default export
 * made with `defineFeatureModule`).
 */
export interface FeatureModule<P extends object = Record<string, unknown>> {
  manifest: FeatureManifest;
  FeatureRoot: ComponentType<P>;
  /** Called for `library` remotes when they load. */
  register?: ((context: FeatureRegistrationContext) => void | Promise<void>) | undefined;
}

/** Returns the module unchanged; it exists to fix the module's declared shape. */
export function defineFeatureModule<P extends object = Record<string, unknown>>(module: FeatureModule<P>): FeatureModule<P> {
  return module;
}

/** True when the value carries a truthy `manifest` and a truthy `FeatureRoot`. */
export function isFeatureModule(value: unknown): value is FeatureModule {
  if (typeof value !== 'object' || value === null) return false;
  const candidate = value as { manifest?: unknown; FeatureRoot?: unknown };
  return Boolean(candidate.manifest) && Boolean(candidate.FeatureRoot);
}
