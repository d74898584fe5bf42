/** Contracts through which a micro-frontend reaches what its shell provides. */

export interface RuntimeCredentials {
  accessToken?: string;
  refreshToken?: string;
  expiresIn?: number;
  refreshPayload?: Record<string, unknown>;
}

export interface RuntimeIdentity {
  tenantId?: string;
  tenantSlug?: string;
  themeId?: string;
  layoutId?: string;
  operatorId?: string;
  credentials?: RuntimeCredentials;
}

/** Handed by the shell to micro-frontends; a page may also publish one as `__MFE_RUNTIME_CONFIG__`. */
export interface RuntimeConfig {
  /** Service id → base URL. */
  services?: Record<string, string>;
  /** Origin under which "/__service/<id>" reaches a service the map does not list. */
  serviceOrigin?: string;
  featureFlags?: Record<string, boolean | number | string>;
  env?: Record<string, string>;
  identity?: RuntimeIdentity;
}

export interface INavigation {
  push(to: string): void;
  replace(to: string): void;
  /** A full navigation outside the client-side router; shells without one treat it as `push`. */
  hardNavigate(to: string): void;
  back(): void;
}

export interface ILocation {
  pathname: string;
  query: Record<string, string>;
  params: Record<string, string>;
  hash: string;
}

export interface EventBusEvent<P = unknown> {
  topic: string;
  payload?: P;
}

export type EventBusHandler = (event: EventBusEvent) => void;

/** Topic-based bus; distinct from the platform event bus (`IShellEventBus`). */
export interface IEventBus {
  publish(event: EventBusEvent): void;
  /** Returns the function that ends the subscription. */
  subscribe(topic: string, handler: EventBusHandler): () => void;
}

export interface UserspaceIdentity {
  id: string;
  name?: string | undefined;
  email?: string | undefined;
  roles?: string[];
  attributes?: Record<string, unknown>;
}

export interface IUserspace {
  currentUser(): UserspaceIdentity | null | Promise<UserspaceIdentity | null>;
}

export interface SecuritySession {
  authenticated: boolean;
  accessToken?: string;
  permissions?: string[];
}

export interface ISecurity {
  session(): SecuritySession | Promise<SecuritySession>;
  logout?(): void | Promise<void>;
}

/** Simple key/value cache kept for existing shells; collections go through `ICacheCapability`. */
export interface ICache {
  get(key: string): unknown | Promise<unknown>;
  set(key: string, value: unknown): void | Promise<void>;
  delete(key: string): void | Promise<void>;
}

export type Orientation = 'portrait' | 'landscape';
