import { buildHttpClient, type HttpClientHooks, type IHttpClient } from '@mfe/interface';

/**
 * The HTTP client of the paired shell, which also reports every accepted
 * answer (`onSuccess`), so that only consecutive refusals count towards
 * unpairing.
 */
export function buildPairedHttpClient(hooks: HttpClientHooks, onSuccess: () => void): IHttpClient {
  const client = buildHttpClient(hooks);
  const noteIfAccepted = <T,>(result: T): T => {
    if (!(result instanceof Response) || result.ok) onSuccess();
    return result;
  };
  return {
    request: (url, options) => client.request(url, options).then(noteIfAccepted),
    get: (url, options) => client.get(url, options).then(noteIfAccepted),
    post: (url, body, options) => client.post(url, body, options).then(noteIfAccepted),
  } as IHttpClient;
}
