import type { IServiceClient, JsonRequestBody } from '@mfe/interface';
import type { FunctionalConfig, FunctionalOperation } from '../config/functionalConfig';
import { isUnsafeOperationPath } from '../config/parseFunctionalConfig';

export type FunctionalParams = Record<string, unknown>;

/** Operation id → request function yielding the parsed answer. */
export type FunctionalService = Record<string, (params?: FunctionalParams) => Promise<unknown>>;

export type ServiceClientResolver = (serviceId: string) => IServiceClient;

const PATH_PARAM = /:([A-Za-z_][A-Za-z0-9_]*)/g;

function paramText(value: unknown): string {
  return typeof value === 'object' && value !== null ? JSON.stringify(value) : String(value);
}

/**
 * Substitutes every `:name` of `path` with its percent-encoded parameter. A
 * parameter that is absent or null is missing: a null id must never become
 * "DELETE /customers/null".
 */
export function interpolatePath(path: string, params: FunctionalParams): string {
  return path.replace(PATH_PARAM, (_match, key: string) => {
    const value = params[key];
    if (value === undefined || value === null) {
      throw new Error(
        `[functional-runtime] path-param ':${key}' ausente ao montar a operation (path '${path}'). Verifique se o call site passou '${key}' em params (chave da PK divergente?).`,
      );
    }
    return encodeURIComponent(paramText(value));
  });
}

function queryPairs(queryParams: Record<string, string> | undefined, params: FunctionalParams): Array<[string, string]> {
  const pairs: Array<[string, string]> = [];
  for (const [qKey, hint] of Object.entries(queryParams ?? {})) {
    const hinted = params[hint];
    const value = hinted === undefined || hinted === null ? params[qKey] : hinted;
    if (value === undefined || value === null) continue;
    pairs.push([qKey, paramText(value)]);
  }
  return pairs;
}

const joinQuery = (pairs: Array<[string, string]>) =>
  pairs.length === 0 ? '' : `?${pairs.map(([key, value]) => `${encodeURIComponent(key)}=${value}`).join('&')}`;

/**
 * "?a=1&b=2" from the declared query parameters, in declaration order: each
 * takes the call parameter its hint names, else the one of its own name; a
 * parameter without value (absent or null) is left out.
 */
export function buildQueryString(queryParams: Record<string, string> | undefined, params: FunctionalParams): string {
  return joinQuery(queryPairs(queryParams, params).map(([key, value]) => [key, encodeURIComponent(value)]));
}

function requestBody(params: FunctionalParams): JsonRequestBody | undefined {
  const body = params.body ?? params.data;
  if (body !== undefined && body !== null) return body as JsonRequestBody;
  return Object.keys(params).length > 0 ? params : undefined;
}

/**
 * The operations field validators call (uniqueness checks, document lookups):
 * their answers hold for one moment and their queries carry CPF numbers, so
 * they are never kept by a cache nor answered from one.
 */
export function lookupOperationIds(config: Pick<FunctionalConfig, 'fields'>): ReadonlySet<string> {
  const ids = new Set<string>();
  for (const field of config.fields) for (const spec of field.validators ?? []) if (spec.operationId) ids.add(spec.operationId);
  return ids;
}

const NO_STORE = { 'Cache-Control': 'no-store' };

export function buildFunctionalService(
  ops: Record<string, FunctionalOperation>,
  client: IServiceClient,
  extraHeaders?: Record<string, string>,
  resolveClient?: ServiceClientResolver,
  lookups: ReadonlySet<string> = new Set(),
): FunctionalService {
  const service: FunctionalService = {};
  for (const [operationId, op] of Object.entries(ops)) {
    service[operationId] = async (rawParams: FunctionalParams = {}) => {
      // Checked here too: an operation map may reach the service without the loader's check.
      if (isUnsafeOperationPath(op.path)) {
        throw new Error(`[functional-runtime] operation '${operationId}' com path não relativo ao serviço: recusada.`);
      }
      const params = op.defaultParams ? { ...op.defaultParams, ...rawParams } : rawParams;
      const pairs = queryPairs(op.queryParams, params);
      const fullPath = `${interpolatePath(op.path, params)}${buildQueryString(op.queryParams, params)}`;
      const target = op.serviceId && resolveClient ? resolveClient(op.serviceId) : client;
      // The path template and the query keys only: values carry e-mail addresses and CPF numbers.
      console.info(`[functional-service] ${op.method} ${op.path}${joinQuery(pairs.map(([key]) => [key, '…']))}`);
      const headers = extraHeaders ? { headers: { ...extraHeaders } } : {};
      switch (op.method) {
        case 'GET':
          if (lookups.has(operationId)) return target.request(fullPath, { method: 'GET', headers: { ...extraHeaders, ...NO_STORE } });
          return target.request(fullPath, { method: 'GET', ...headers });
        case 'DELETE':
          await target.request(fullPath, { method: 'DELETE', ...headers, parseAs: 'void' });
          return undefined;
        default:
          return target.request(fullPath, { method: op.method, ...headers, body: requestBody(params) });
      }
    };
  }
  return service;
}
