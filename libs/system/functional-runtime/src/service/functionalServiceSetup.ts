import { createServiceClient, resolveServiceUrl, type IHttpClient, type IServiceClient, type RuntimeConfig } from '@mfe/interface';
import type { ServiceClientResolver } from './buildFunctionalService';

/** "x-tenant" and "x-site" from the runtime env, each only when present. */
export function functionalExtraHeaders(env: Record<string, string> | undefined | null): Record<string, string> | undefined {
  const headers: Record<string, string> = {};
  const tenant = env?.['shell-tenant'];
  const site = env?.['shell-site'];
  if (tenant) headers['x-tenant'] = tenant;
  if (site) headers['x-site'] = site;
  return Object.keys(headers).length > 0 ? headers : undefined;
}

/**
 * Clients by service id, each made once: the services map's own entry, else
 * the service origin's proxy path. The screens and the offline prefetch must
 * resolve alike, or the prefetch warms URLs the screens never ask for.
 */
export function createServiceResolver(
  http: IHttpClient,
  runtime: Pick<RuntimeConfig, 'services' | 'serviceOrigin'>,
): ServiceClientResolver {
  const clients = new Map<string, IServiceClient>();
  return (serviceId: string) => {
    let client = clients.get(serviceId);
    if (!client) {
      const baseUrl = resolveServiceUrl(runtime, serviceId);
      if (!baseUrl) throw new Error(`[functional-runtime] Unknown serviceId '${serviceId}' in operation override`);
      client = createServiceClient(http, baseUrl);
      clients.set(serviceId, client);
    }
    return client;
  };
}
