import type {
  HttpGetOptions,
  HttpPostOptions,
  HttpRequestBody,
  HttpRequestOptions,
  IHttpClient,
  IServiceClient,
} from './httpTypes';

const ABSOLUTE_URL = /^[a-z][a-z\d+.-]*:/i;

/**
 * Resolves a service-relative path against a base URL: the path loses its
 * leading slashes and the base gains a trailing one, so "/items?x=1" against
 * ".../__service/catalog" stays under the service.
 */
export function resolveServicePath(baseUrl: string, path: string): string {
  const relative = path.replace(/^\/+/, '');
  const base = baseUrl.endsWith('/') ? baseUrl : `${baseUrl}/`;
  if (!ABSOLUTE_URL.test(base)) return `${base}${relative}`;
  return new URL(relative, base).toString();
}

export function createServiceClient(http: IHttpClient, baseUrl: string): IServiceClient {
  return {
    baseUrl,
    request<T = unknown, O extends HttpRequestOptions = HttpRequestOptions>(path: string, options?: O) {
      return http.request<T, O>(resolveServicePath(baseUrl, path), options);
    },
    get<T = unknown, O extends HttpGetOptions = HttpGetOptions>(path: string, options?: O) {
      return http.get<T, O>(resolveServicePath(baseUrl, path), options);
    },
    post<T = unknown, O extends HttpPostOptions = HttpPostOptions>(path: string, body?: HttpRequestBody, options?: O) {
      return http.post<T, O>(resolveServicePath(baseUrl, path), body, options);
    },
  };
}
