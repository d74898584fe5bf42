/** Routing filter of a platform event; filtering by scope is the subscriber's duty. */
export interface ShellEventScope {
  /** Valid across the whole installation (for example universal cache invalidation). */
  forest?: true;
  realmId?: string;
  tenantId?: string;
  site?: string;
  channel?: string;
}

/** The platform event envelope. */
export interface ShellEvent<P = unknown> {
  /** Topic; an open string. */
  kind: string;
  /** Envelope version: 1. */
  v: number;
  /** ISO-8601 time of emission. */
  emittedAt: string;
  scope: ShellEventScope;
  payload: P;
  correlationId?: string;
}

export type ShellEventHandler = (event: ShellEvent) => void;

export interface IShellEventBus {
  publish(event: ShellEvent): void;
  /** Returns the function that ends the subscription. */
  subscribe(kind: string, handler: ShellEventHandler): () => void;
}
