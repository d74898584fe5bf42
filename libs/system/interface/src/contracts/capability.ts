import type { IHttpClient } from '../http/httpTypes';
import type { RuntimeConfig } from '../runtime/runtimeTypes';
import type { IShellEventBus } from './shellEvent';

export interface CapabilityRemote {
  remoteName?: string;
  remoteUrl?: string;
  modulePath?: string;
}

/** Descriptor of one capability. Open: further keys are extension fields (theme bindings add `load`). */
export interface CapabilityManifest {
  /** Unique across the registry, for example "cache-sqlite". */
  id: string;
  /** The role it is registered under; an open string. */
  kind: string;
  /** Semantic version of the contract it exposes. */
  version: string;
  /** Installation scope: "forest", "realm", "tenant", "theme", … */
  scope: string;
  /** Absent for shell-local capabilities. */
  remote?: CapabilityRemote;
  publishesEvents?: string[];
  consumesEvents?: string[];
  [extension: string]: unknown;
}

/** A capability ready for use; `api` is what callers receive. */
export interface CapabilityRegistration<A = unknown> {
  manifest: CapabilityManifest;
  api: A;
}

export interface ICapabilityRegistry {
  register(reg: CapabilityRegistration): void;
  /** Throws "Capability not registered: <kind>" (with " (id=<id>)" when an id is given). */
  require<A = unknown>(kind: string, id?: string): A;
  optional<A = unknown>(kind: string, id?: string): A | null;
  list(): CapabilityRegistration[];
}

export interface CapabilityDeps {
  http: IHttpClient;
  runtimeConfig: RuntimeConfig;
  eventBus: IShellEventBus;
}

/** What a remote capability module exposes. */
export interface CapabilityModule<A = unknown> {
  manifest: CapabilityManifest;
  createCapability(deps: CapabilityDeps): CapabilityRegistration<A> | Promise<CapabilityRegistration<A>>;
}

export function capabilityNotRegisteredMessage(kind: string, id?: string): string {
  return id === undefined ? `Capability not registered: ${kind}` : `Capability not registered: ${kind} (id=${id})`;
}
