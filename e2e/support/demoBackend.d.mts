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
  /** The JSON body, or null when there was none. */
  body: unknown;
}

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

export declare class DemoBackend {
  readonly requests: DemoRequest[];
  readonly devices: Map<string, DemoDevice>;
  constructor(options?: { tls?: DemoTls; tenant?: DemoTenant; now?: () => number });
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
