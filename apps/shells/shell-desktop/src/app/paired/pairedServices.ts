import { backendUrls, SERVICE_IDS, SERVICE_PROXY_PATH, trimTrailingSlashes, type RuntimeConfig } from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';

/** Services that, when the identity lacks them, are reached through the service origin's proxy path. */
const PROXIED_SERVICE_IDS = ['central', SERVICE_IDS.configManager, SERVICE_IDS.mfeRegistryApi, SERVICE_IDS.authApi, 'iam'];

function ownService(identity: PairedIdentity, id: string): string | undefined {
  const value = identity.services?.[id];
  return typeof value === 'string' && value.length > 0 ? value : undefined;
}

/**
 * Origin of the first service present among "config-manager",
 * "mfe-registry-api" and "device-api"; none when that one does not parse.
 */
export function deriveServiceOrigin(identity: PairedIdentity): string | undefined {
  const first = [SERVICE_IDS.configManager, SERVICE_IDS.mfeRegistryApi, SERVICE_IDS.deviceApi]
    .map((id) => ownService(identity, id))
    .find((url) => url !== undefined);
  if (first === undefined) return undefined;
  try {
    const origin = new URL(trimTrailingSlashes(first)).origin;
    return origin === 'null' ? undefined : origin;
  } catch {
    return undefined;
  }
}

/** The identity's services, with the proxied ones it lacks filled in from the service origin. */
export function effectiveServices(identity: PairedIdentity, serviceOrigin: string | undefined): Record<string, string> {
  const services: Record<string, string> = { ...identity.services };
  if (serviceOrigin === undefined) return services;
  for (const id of PROXIED_SERVICE_IDS) {
    if (!services[id]) services[id] = `${serviceOrigin}${SERVICE_PROXY_PATH}${id}`;
  }
  return services;
}

export function heartbeatUrl(identity: PairedIdentity): string | undefined {
  const deviceApi = ownService(identity, SERVICE_IDS.deviceApi);
  return deviceApi === undefined ? undefined : backendUrls.deviceHeartbeat(deviceApi);
}

/**
 * What micro-frontends receive. The credentials carry the access token and
 * its lifetime only: the device secret stays in the vault.
 */
export function buildRuntimeConfig(
  identity: PairedIdentity,
  services: Record<string, string>,
  serviceOrigin: string | undefined,
  operatorId: string | null,
  currentDeviceToken: string | null = null,
): RuntimeConfig {
  const configManager = services[SERVICE_IDS.configManager];
  const { expiresIn } = identity.credentials;
  const accessToken = currentDeviceToken ?? identity.credentials.accessToken;
  return {
    services,
    ...(serviceOrigin !== undefined ? { serviceOrigin } : {}),
    env: configManager ? { 'config-manager-url': configManager } : {},
    identity: {
      tenantId: identity.tenantId,
      themeId: identity.themeId,
      layoutId: identity.layoutId,
      ...(operatorId !== null ? { operatorId } : {}),
      credentials: { accessToken, ...(expiresIn !== undefined ? { expiresIn } : {}) },
    },
  };
}
