/**
 * Every request the shell makes to the vendor's back end, named once: service
 * ids, paths, URL builders and the members of each answer that the shell
 * relies on. Members not listed here are not relied upon.
 */

/** Ids in the pairing identity's `services` map. */
export const SERVICE_IDS = {
  deviceApi: 'device-api',
  configManager: 'config-manager',
  mfeRegistryApi: 'mfe-registry-api',
  authApi: 'auth-api',
} as const;

export type KnownServiceId = (typeof SERVICE_IDS)[keyof typeof SERVICE_IDS];

export const BACKEND_PATHS = {
  /** Device service: pairing route (by code or by payload). */
  devicePair: '/device/v1/pair',
  /** Device service: device login. */
  deviceLogin: '/device/v1/auth/login',
  /** Device service: heartbeat with command acknowledgement. */
  deviceHeartbeat: '/device/v1/devices/me/heartbeat',
  /** Configuration service: tenant and channel → theme and layout. */
  identity: '/api/identity',
  /** Configuration service: theme catalogue; "/<theme>" for one theme's tokens. */
  designTokens: '/api/design-tokens',
  /** Configuration service: "/<theme>" lists sublayouts, "/<theme>/<sublayout>" is one definition. */
  layouts: '/api/layouts',
  /** Configuration service: "/<domain>" is a functional configuration. */
  functionalConfigs: '/api/functional-configs',
  /** Configuration service: "/<namespace>/<kind>" is a definition catalogue. */
  definitions: '/api/definitions',
  /** Registry service: the micro-frontend registry document. */
  mfeRegistry: '/mfe-registry.json',
  /** Asset service: "/<id>" is an asset's metadata. */
  assets: '/asset/v1/assets',
  /** Asset service: suffix of an asset's thumbnail. */
  assetThumbRendition: '/rendition?size=thumb',
} as const;

/** Heartbeat answers that mean the device is no longer allowed. */
export const DEVICE_REFUSED_STATUSES: readonly number[] = [401, 403, 404];
/** Pairing by code: the code expired. */
export const PAIR_CODE_EXPIRED_STATUS = 410;
/** Pairing by code: too many tries. */
export const PAIR_TOO_MANY_TRIES_STATUS = 429;

export function trimTrailingSlashes(url: string): string {
  return url.replace(/\/+$/, '');
}

function join(base: string, path: string): string {
  return `${trimTrailingSlashes(base)}${path}`;
}

/** Each segment percent-encoded, the separating slashes kept. */
function encodeSegments(ref: string): string {
  return ref.split('/').map(encodeURIComponent).join('/');
}

export const backendUrls = {
  deviceLogin: (deviceApiBase: string) => join(deviceApiBase, BACKEND_PATHS.deviceLogin),
  deviceHeartbeat: (deviceApiBase: string) => join(deviceApiBase, BACKEND_PATHS.deviceHeartbeat),
  devicePair: (pairingOrigin: string) => join(pairingOrigin, BACKEND_PATHS.devicePair),
  identity: (configBase: string, tenantId: string, channel: string) =>
    `${join(configBase, BACKEND_PATHS.identity)}?tenantId=${encodeURIComponent(tenantId)}&channel=${encodeURIComponent(channel)}`,
  themeCatalog: (configBase: string) => join(configBase, BACKEND_PATHS.designTokens),
  designTokens: (configBase: string, themeId: string) =>
    `${join(configBase, BACKEND_PATHS.designTokens)}/${encodeURIComponent(themeId)}`,
  sublayoutList: (configBase: string, themeId: string) =>
    `${join(configBase, BACKEND_PATHS.layouts)}/${encodeURIComponent(themeId)}`,
  sublayout: (configBase: string, themeId: string, sublayoutId: string) =>
    `${join(configBase, BACKEND_PATHS.layouts)}/${encodeURIComponent(themeId)}/${encodeURIComponent(sublayoutId)}`,
  fullThemeLayouts: (configBase: string, themeId: string) =>
    `${join(configBase, BACKEND_PATHS.layouts)}/${encodeURIComponent(themeId)}?full=1`,
  functionalConfig: (configBase: string, domain: string) =>
    `${join(configBase, BACKEND_PATHS.functionalConfigs)}/${encodeURIComponent(domain)}`,
  /** `ref` is "namespace/kind". */
  definitionCatalog: (configBase: string, ref: string) =>
    `${join(configBase, BACKEND_PATHS.definitions)}/${encodeSegments(ref)}`,
  mfeRegistry: (registryBase: string) => join(registryBase, BACKEND_PATHS.mfeRegistry),
  asset: (assetBase: string, assetId: string) =>
    `${join(assetBase, BACKEND_PATHS.assets)}/${encodeURIComponent(assetId)}`,
  assetThumbnail: (assetBase: string, assetId: string) =>
    `${join(assetBase, BACKEND_PATHS.assets)}/${encodeURIComponent(assetId)}${BACKEND_PATHS.assetThumbRendition}`,
} as const;

// Request bodies and the members of each answer the shell relies on.

export interface PairByCodeRequest {
  pairCode: string;
  model?: string;
  hostIdentifier: string;
}

export interface PairByTokenRequest {
  deviceId: string;
  pairingToken: string;
  model?: string;
  hostIdentifier: string;
}

export interface PairResponse {
  deviceId?: string;
  deviceSecret?: string;
  /** Code format only. */
  tenantId?: string;
  channel?: string;
  services?: Record<string, string>;
}

export interface DeviceLoginRequest {
  deviceId: string;
  deviceSecret: string;
}

export interface DeviceLoginResponse {
  accessToken?: string;
  expiresIn?: number;
  refreshToken?: string;
  /** Replaces the stored refresh payload when a credential refresh answers with one. */
  refreshPayload?: Record<string, unknown>;
}

export interface HeartbeatRequest {
  /** Name of the last command received, when there is one to acknowledge. */
  processedCommand?: string;
}

export interface HeartbeatResponse {
  pendingCommand?: string;
  /** The period the service asks this terminal to beat at, in seconds (10 to 3600; any other value is ignored). */
  heartbeatIntervalSec?: number;
}

export interface IdentityResponse {
  themeId?: string;
  layoutId?: string;
}

export interface ThemeCatalogResponse {
  themes?: unknown;
}

export interface SublayoutListResponse {
  sublayouts?: unknown;
}

export interface MfeRegistryDocument<E = unknown> {
  mfes: E[];
}

export interface AssetMetadata {
  url?: string;
  contentType?: string;
}

export interface AssetUploadRequest {
  filename: string;
  contentType: string;
  dataBase64: string;
}

export interface AssetUploadResponse {
  assetId?: string;
  id?: string;
}

/** Error answer of a functional domain service. */
export interface DomainErrorResponse {
  errors?: unknown;
  message?: string;
}
