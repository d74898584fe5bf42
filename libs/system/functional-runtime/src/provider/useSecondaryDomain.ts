import { useRuntimeConfig, useServiceClient } from '@mfe/interface';
import { useCallback, useEffect, useState } from 'react';
import { asRows, type Row } from '../controller/rows';
import { useFunctionalConfig } from '../loaders/documentLoaders';
import { useStableByKey } from './useStableByKey';

export interface SecondaryDomainResult {
  rows: Row[];
  loading: boolean;
  error: string | null;
  reload(): void;
}

const FUNCTIONAL_CONFIGS_PATH = '/api/functional-configs/';

export function functionalConfigUrl(configManagerUrl: string, domain: string): string {
  if (!configManagerUrl) return '';
  return `${configManagerUrl.replace(/\/+$/, '')}${FUNCTIONAL_CONFIGS_PATH}${domain}`;
}

/** The list path with the filter pairs appended after "?" or "&". */
export function appendFilter(path: string, filter: Record<string, string>): string {
  const pairs = Object.entries(filter).map(([key, value]) => `${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`);
  if (pairs.length === 0) return path;
  return `${path}${path.includes('?') ? '&' : '?'}${pairs.join('&')}`;
}

interface Fetched {
  requestKey: string;
  rows: Row[];
  loading: boolean;
  error: string | null;
}

/** Filtered rows of another functional domain; `filter` absent means "not known yet". */
export function useSecondaryDomain(domain: string, filter: Record<string, string> | null | undefined): SecondaryDomainResult {
  const base = useRuntimeConfig().env?.['config-manager-url'] ?? '';
  const { config, loading: configLoading, error: configError } = useFunctionalConfig(functionalConfigUrl(base, domain));
  const client = useServiceClient(config?.serviceId ?? '');
  const list = config?.operations.list;
  const listUsable = list !== undefined && list.method === 'GET';
  // Compared by JSON text: a new but equal map must not refetch.
  const filterKey = filter ? JSON.stringify(filter) : null;
  const requestPath = listUsable && filterKey !== null ? appendFilter(list.path, JSON.parse(filterKey) as Record<string, string>) : '';

  const [tick, setTick] = useState(0);
  const [fetched, setFetched] = useState<Fetched>({ requestKey: '', rows: [], loading: false, error: null });
  const requestKey = requestPath ? `${client.baseUrl}|${requestPath}|${tick}` : '';

  // One request per key: a new but equal client or path is the same request.
  const request = useStableByKey(requestKey ? { requestKey, client, requestPath, domain } : null, requestKey);
  useEffect(() => {
    if (!request) return undefined;
    const { requestKey, client, requestPath, domain } = request;
    let cancelled = false;
    setFetched((previous) => ({ ...previous, requestKey, loading: true, error: null }));
    client.get(requestPath).then(
      (answer) => {
        if (!cancelled) setFetched({ requestKey, rows: asRows(answer), loading: false, error: null });
      },
      (error: unknown) => {
        if (cancelled) return;
        console.error('[functional-runtime] secondary domain erro:', domain, error);
        setFetched({ requestKey, rows: [], loading: false, error: 'Falha ao carregar registros relacionados.' });
      },
    );
    return () => {
      cancelled = true;
    };
  }, [request]);

  const reload = useCallback(() => setTick((value) => value + 1), []);

  if (!base) return { rows: [], loading: false, error: "runtime env 'config-manager-url' ausente.", reload };
  if (configError) return { rows: [], loading: false, error: configError, reload };
  if (configLoading || !config) return { rows: fetched.rows, loading: true, error: null, reload };
  if (!listUsable) return { rows: [], loading: false, error: `domínio '${domain}' precisa declarar operations.list GET.`, reload };
  if (!requestPath) return { rows: fetched.rows, loading: true, error: null, reload };
  const settled = fetched.requestKey === requestKey && !fetched.loading;
  return { rows: fetched.rows, loading: !settled, error: settled ? fetched.error : null, reload };
}
