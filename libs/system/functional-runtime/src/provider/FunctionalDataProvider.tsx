import { useHttpClient, useRuntimeConfig, useServiceClient } from '@mfe/interface';
import { createContext, useContext, useEffect, useMemo, type ReactNode } from 'react';
import type { FunctionalConfig } from '../config/functionalConfig';
import type { FunctionalController } from '../controller/functionalControllerCore';
import { useFunctionalController, useRouteQuery } from '../controller/useFunctionalController';
import { useFunctionalConfig } from '../loaders/documentLoaders';
import { buildFunctionalService, lookupOperationIds, type FunctionalService, type ServiceClientResolver } from '../service/buildFunctionalService';
import { createServiceResolver, functionalExtraHeaders } from '../service/functionalServiceSetup';

export interface FunctionalDataContextValue {
  config: FunctionalConfig | null;
  controller: FunctionalController;
  /** For calls outside the controller's cycle (a lookup before a submit) that must not refresh the list. */
  service: FunctionalService | null;
  /** The configuration is loaded; the first list load may still be running (`controller.busy`). */
  ready: boolean;
  /** Why the configuration failed to load; null while loading and on success. */
  error: string | null;
}

const FunctionalDataContext = createContext<FunctionalDataContextValue | null>(null);
FunctionalDataContext.displayName = 'FunctionalDataProvider';

export function useFunctionalData(): FunctionalDataContextValue {
  const value = useContext(FunctionalDataContext);
  if (!value) throw new Error('useFunctionalData deve ser usado dentro de FunctionalDataProvider');
  return value;
}

export function useFunctionalDataOptional(): FunctionalDataContextValue | null {
  return useContext(FunctionalDataContext);
}

/** "x-tenant" and "x-site" from the runtime env, memoised by value. */
function useExtraHeaders(): Record<string, string> | undefined {
  const env = useRuntimeConfig().env;
  const tenant = env?.['shell-tenant'];
  const site = env?.['shell-site'];
  return useMemo(
    () => functionalExtraHeaders({ ...(tenant ? { 'shell-tenant': tenant } : {}), ...(site ? { 'shell-site': site } : {}) }),
    [tenant, site],
  );
}

/** Clients for operations on their own service, memoised on the services map's content. */
function useServiceResolver(): ServiceClientResolver {
  const http = useHttpClient();
  const runtime = useRuntimeConfig();
  const servicesKey = JSON.stringify([runtime.services ?? {}, runtime.serviceOrigin ?? '']);
  return useMemo(() => {
    const [services, serviceOrigin] = JSON.parse(servicesKey) as [Record<string, string>, string];
    return createServiceResolver(http, { services, ...(serviceOrigin ? { serviceOrigin } : {}) });
  }, [http, servicesKey]);
}

/**
 * Loads the configuration at `configUrl`, builds the domain's service and
 * controller, and loads the list whenever the configuration, the service, the
 * route's query or the operator changes.
 */
export function FunctionalDataProvider({ configUrl, children }: { configUrl: string; children?: ReactNode }) {
  const { config, error } = useFunctionalConfig(configUrl);
  const client = useServiceClient(config?.serviceId ?? '');
  const headers = useExtraHeaders();
  const resolveClient = useServiceResolver();
  const service = useMemo(
    () => (config ? buildFunctionalService(config.operations, client, headers, resolveClient, lookupOperationIds(config)) : null),
    [config, client, headers, resolveClient],
  );
  const controller = useFunctionalController(config, service);
  const { key: queryKey } = useRouteQuery();
  const operatorId = useRuntimeConfig().identity?.operatorId ?? '';
  const { load } = controller;

  useEffect(() => {
    if (service) void load();
  }, [config, service, queryKey, operatorId, load]);

  const value = useMemo<FunctionalDataContextValue>(
    () => ({ config, controller, service, ready: config !== null, error: config ? null : error }),
    [config, controller, service, error],
  );
  return <FunctionalDataContext.Provider value={value}>{children}</FunctionalDataContext.Provider>;
}
