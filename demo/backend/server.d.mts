import type { IncomingHttpHeaders } from 'node:http';

export declare const PAIR_CODE_TTL_MS: number;

export interface DemoTenant {
  tenantId: string;
  tenantSlug: string;
  channel: string;
  channelAliases: string[];
  themeId: string;
  layoutId: string;
}

export declare const DEMO_TENANT: Readonly<DemoTenant>;

export interface DemoTls {
  key: Buffer;
  cert: Buffer;
  caFile: string;
}

export declare function createThrowawayCa(): DemoTls & { dir: string };

export interface DemoRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  headers: IncomingHttpHeaders;
  /** The JSON body, or null when there was none (or the body is not JSON). */
  body: unknown;
  /** The body's bytes as received. */
  rawBody: Buffer;
}

/** `[status, body, headers?]`; a string body is sent as text, a Buffer as is, anything else as JSON. */
export type DemoAnswer = [number, unknown, Record<string, string>?];
export type DemoHandler = (
  request: DemoRequest,
  params: Record<string, string>,
  res: import('node:http').ServerResponse,
) => DemoAnswer | undefined | Promise<DemoAnswer | undefined>;

export interface DemoDevice {
  deviceId: string;
  deviceSecret: string;
  tenantId: string;
  model?: string;
  hostIdentifier?: string;
  processedCommands: string[];
}

/** The full pairing payload the back end issues for a registered device. */
export interface DemoPairingPayload {
  pairEndpoint: string;
  deviceId: string;
  token: string;
  tenantId: string;
  tenantSlug: string;
  channel: string;
  services: Record<string, string>;
  pairCode: string;
  pairCodeExpiresAt: string;
}

/** A forced heartbeat answer: an HTTP status, or "hang" for a request never answered. */
export type HeartbeatAnswer = number | 'hang';

export interface DemoDeviceService {
  queueCommand(name: string): void;
  answerHeartbeats(answer: HeartbeatAnswer | null): void;
  answerNextHeartbeat(answer: HeartbeatAnswer): void;
  refuseLogins(status: number | null): void;
  heartbeats(): DemoRequest[];
}

export interface DemoConfigService {
  fail(which: 'tokens' | 'layout', status: number | null): void;
  setLayout(definition: unknown): void;
  defaultLayout(): Record<string, unknown>;
}

export interface DemoRegistryService {
  fail(status: number | null): void;
  setEntries(list: unknown[] | null): void;
}

/** Test controls of `backend.service.auth`. */
export interface DemoAuthService {
  /** Operator sessions issued from now on last `seconds`. */
  setTokenTtl(seconds: number): void;
  /** How many refreshes the service has granted. */
  refreshCount(): number;
}

export interface DemoServices {
  device: DemoDeviceService;
  auth: DemoAuthService;
  config: DemoConfigService;
  registry: DemoRegistryService;
  customers: DemoCustomersService;
  assets: DemoAssetsService;
  landing: DemoLandingService;
  remotes: DemoRemotesService;
  sales: DemoSalesService;
  [name: string]:
    | DemoSalesService
    | Record<string, unknown>
    | DemoRemotesService
    | DemoDeviceService
    | DemoAuthService
    | DemoConfigService
    | DemoRegistryService
    | DemoCustomersService
    | DemoAssetsService
    | DemoLandingService;
}

export interface DemoCustomer {
  id: string;
  name: string;
  partyType: 'person' | 'organization';
  /** CPF or CNPJ, digits only. */
  document: string;
  email?: string;
  phone?: string;
  address: { city?: string; state?: string };
  creditLimit?: number;
  currency?: string;
  active: boolean;
  contacts: Array<{ typeCode: string; value: string }>;
  /** Other documents of the party (RG, inscrição estadual…), one per type. */
  documents: Array<{ typeCode: string; value: string }>;
  createdAt: string;
  [extra: string]: unknown;
}

/** Test controls of `backend.service.customers`. */
export interface DemoCustomersService {
  readonly customers: DemoCustomer[];
  /** The operator `sub` gets 403 on the list and may read only `ownCustomerId`. */
  restrictOperator(sub: string, ownCustomerId?: string | null): void;
  unrestrictOperators(): void;
  /** Every customer request answers `status` until called with null. */
  failWith(status: number | null): void;
  setListDelay(ms: number): void;
  /** The next contact change with `method` answers 422. */
  refuseNextContactChange(method: 'POST' | 'PUT' | 'DELETE'): void;
  reset(): void;
}

export interface DemoSale {
  number: string;
  operatorId: string;
  deviceId: string | null;
  /** The terminal's own reference of the sale. */
  reference: string | null;
  idempotencyKey: string | null;
  items: Array<{ sku: string; name: string; quantity: number; unitPriceCents: number }>;
  /** From the back end's own prices. */
  totalCents: number;
  clientTotalCents: number | null;
  receivedAt: string;
}

/** Test controls of `backend.service.sales`. */
export interface DemoSalesService {
  readonly sales: DemoSale[];
  duplicates(): { replays: number; conflicts: number };
  failWith(answer: number | 'hang' | null): void;
}

/** Test controls of `backend.service.assets`. */
export interface DemoAssetsService {
  readonly assets: Array<{ id: string; filename: string; contentType: string; size: number }>;
  /** Uploads answer without an id until called with false. */
  answerUploadsWithoutId(on?: boolean): void;
  reset(): void;
}

/** Test controls of `backend.service.remotes`. */
export interface DemoRemotesService {
  /** The absolute URL of a remote's file on this back end. */
  url(folder: string, name?: string): string;
  /** Serves remotes from another build output. */
  setDist(directory: string): void;
  /** Serves the remote `folder` from `directory` too (a test-only remote built outside the demo's remotes). */
  serveFolder(folder: string, directory: string): void;
  /** Files answered in full (200), conditional requests answered 304, bytes of the full bodies. */
  readonly filesServed: number;
  readonly filesNotModified: number;
  readonly bytesServed: number;
}

/** Test controls of `backend.service.landing`. */
export interface DemoLandingService {
  /** Marks a subdomain as taken. */
  claim(subdomain: string): void;
}

export declare class DemoBackend {
  readonly requests: DemoRequest[];
  readonly devices: Map<string, DemoDevice>;
  /** Service objects by name (device, config, identity, registry, …): their test controls. */
  readonly service: DemoServices;
  constructor(options?: { tls?: DemoTls; tenant?: DemoTenant; now?: () => number; accessTokenTtlSec?: number; stateDir?: string });
  readonly stateDir: string | undefined;
  now(): number;
  /** Adds a route ("/customers/:id" patterns); later routes win over earlier ones with the same pattern. */
  route(method: string, pattern: string, handler: DemoHandler): this;
  setAccessTokenTtl(seconds: number): this;
  issueDeviceToken(device: DemoDevice): { accessToken: string; expiresIn: number };
  bearerDevice(request: DemoRequest): DemoDevice | undefined;
  get origin(): string;
  get caFile(): string | undefined;
  get pairingServiceOrigin(): string;
  get services(): Record<string, string>;
  get tenant(): DemoTenant;
  start(port?: number): Promise<this>;
  stop(): Promise<void>;
  issuePairingPayload(options?: { ttlMs?: number }): DemoPairingPayload;
  issuePairCode(options?: { ttlMs?: number }): string;
  issueDeepLink(options?: { withPairCode?: boolean; ttlMs?: number }): string;
  refusePairing(status: 410 | 429 | null): this;
  queueCommand(name: string): this;
  forgetDevices(): this;
}
