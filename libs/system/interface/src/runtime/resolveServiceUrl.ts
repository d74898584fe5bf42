import type { RuntimeConfig } from './runtimeTypes';

/** Same-origin path through which the shell proxies a named service. */
export const SERVICE_PROXY_PATH = '/__service/';

/**
 * Base URL of a service: its own entry in `services`, else the service
 * origin's proxy path for the id, else null.
 */
export function resolveServiceUrl(config: RuntimeConfig | null | undefined, serviceId: string): string | null {
  const services = config?.services;
  const explicit = services && Object.hasOwn(services, serviceId) ? services[serviceId] : undefined;
  if (typeof explicit === 'string' && explicit !== '') return explicit;
  const origin = config?.serviceOrigin;
  if (origin) return `${origin.replace(/\/+$/, '')}${SERVICE_PROXY_PATH}${encodeURIComponent(serviceId)}`;
  return null;
}

export function serviceNotConfiguredMessage(serviceId: string): string {
  return `Servico "${serviceId}" nao configurado no runtime do MFE.`;
}
