import type { HttpRequestOptions, IServiceClient } from '@mfe/interface';

export interface RecordedCall {
  baseUrl: string;
  path: string;
  method: string;
  headers: Record<string, string> | undefined;
  body: unknown;
  parseAs: string | undefined;
}

/** A service client that records each request and answers with `answer(path, method)`. */
export function fakeServiceClient(
  baseUrl: string,
  calls: RecordedCall[],
  answer: (path: string, method: string) => unknown = () => ({}),
): IServiceClient {
  const request = async (path: string, options: HttpRequestOptions = {}) => {
    const method = options.method ?? 'GET';
    calls.push({ baseUrl, path, method, headers: options.headers, body: options.body, parseAs: options.parseAs });
    return answer(path, method);
  };
  return {
    baseUrl,
    request: request as IServiceClient['request'],
    get: ((path: string, options?: HttpRequestOptions) => request(path, { ...options, method: 'GET' })) as IServiceClient['get'],
    post: ((path: string, body?: unknown, options?: HttpRequestOptions) =>
      request(path, { ...options, method: 'POST', body: body as HttpRequestOptions['body'] })) as IServiceClient['post'],
  };
}
