import type { MfeHttpError } from './MfeHttpError';

export type HttpMethod = 'DELETE' | 'GET' | 'PATCH' | 'POST' | 'PUT';

export type HttpParseAs = 'json' | 'response' | 'text' | 'void';

/** A body that goes to `fetch` as it is, with no content type added. */
export type ReadyRequestBody =
  | string
  | FormData
  | URLSearchParams
  | Blob
  | ArrayBuffer
  | ArrayBufferView
  | ReadableStream<Uint8Array>;

/** Plain objects and arrays are sent as JSON. */
export type JsonRequestBody = { readonly [key: string]: unknown } | readonly unknown[];

export type HttpRequestBody = ReadyRequestBody | JsonRequestBody | null;

export interface HttpRequestOptions extends Omit<RequestInit, 'body' | 'headers' | 'method'> {
  /** Defaults to "GET". */
  method?: HttpMethod;
  headers?: Record<string, string>;
  body?: HttpRequestBody | undefined;
  /** Defaults to "json". */
  parseAs?: HttpParseAs;
}

export type HttpGetOptions = Omit<HttpRequestOptions, 'method'>;
export type HttpPostOptions = Omit<HttpRequestOptions, 'method' | 'body'>;

/**
 * What a request resolves to: the raw response, the text, nothing, or the
 * parsed JSON typed by the caller as `T`.
 */
export type HttpResult<O, T> = O extends { parseAs: 'response' }
  ? Response
  : O extends { parseAs: 'text' }
    ? string
    : O extends { parseAs: 'void' }
      ? void
      : T;

export interface HttpClientHooks {
  /** Read synchronously as each request starts; null, undefined or empty means no bearer token. */
  getAuthToken?: () => string | null | undefined;
  /** Called, without being awaited, with the error of every 401 answer. */
  onAuthFailure?: (error: MfeHttpError) => void | Promise<void>;
}

export interface IHttpClient {
  request<T = unknown, O extends HttpRequestOptions = HttpRequestOptions>(
    url: string,
    options?: O,
  ): Promise<HttpResult<O, T>>;
  get<T = unknown, O extends HttpGetOptions = HttpGetOptions>(url: string, options?: O): Promise<HttpResult<O, T>>;
  post<T = unknown, O extends HttpPostOptions = HttpPostOptions>(
    url: string,
    body?: HttpRequestBody,
    options?: O,
  ): Promise<HttpResult<O, T>>;
}

/** An HTTP client bound to one service's base URL; the URLs it takes are paths relative to it. */
export interface IServiceClient extends IHttpClient {
  readonly baseUrl: string;
}
