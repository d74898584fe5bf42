import { useMemo } from 'react';
import { resolveServiceUrl, serviceNotConfiguredMessage } from '../runtime/resolveServiceUrl';
import { useRuntimeConfig } from '../runtime/RuntimeConfigContext';
import { useHttpClient } from './HttpClientContext';
import type { IServiceClient } from './httpTypes';
import { createServiceClient } from './serviceClient';

/**
 * Base URL of a service for the runtime configuration in context. An empty id
 * gives empty text, for hooks that must run before the id is known.
 */
export function useServiceUrl(serviceId: string | null | undefined): string {
  const config = useRuntimeConfig();
  if (!serviceId) return '';
  const url = resolveServiceUrl(config, serviceId);
  if (url === null) throw new Error(serviceNotConfiguredMessage(serviceId));
  return url;
}

export function useServiceClient(serviceId: string | null | undefined): IServiceClient {
  const http = useHttpClient();
  const baseUrl = useServiceUrl(serviceId);
  return useMemo(() => createServiceClient(http, baseUrl), [http, baseUrl]);
}
