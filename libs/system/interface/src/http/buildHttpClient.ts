import { hasHeader } from './headers';
import type {
  HttpClientHooks,
  HttpGetOptions,
  HttpPostOptions,
  HttpRequestBody,
  HttpRequestOptions,
  HttpResult,
  IHttpClient,
} from './httpTypes';
import { logSafeUrl } from './logSafeUrl';
import { MfeHttpError } from './MfeHttpError';
import { isJsonBody } from './requestBody';

async function readBodyText(response: Response): Promise<string> {
  try {
    return await response.text();
  } catch {
    return '';
  }
}

function notifyAuthFailure(hook: HttpClientHooks['onAuthFailure'], error: MfeHttpError): void {
  if (!hook) return;
  // The caller gets the error either way; the hook's own outcome is not its concern.
  try {
    Promise.resolve(hook(error)).catch(() => undefined);
  } catch {
    /* ignored */
  }
}

export function buildHttpClient(hooks: HttpClientHooks = {}): IHttpClient {
  async function send(url: string, options: HttpRequestOptions = {}): Promise<unknown> {
    const { method: requestedMethod, headers: givenHeaders, body: givenBody, parseAs = 'json', ...init } = options;
    const method = requestedMethod ?? 'GET';
    const headers: Record<string, string> = { ...givenHeaders };

    if (!hasHeader(headers, 'Authorization')) {
      const token = hooks.getAuthToken?.();
      if (token) headers['Authorization'] = `Bearer ${token}`;
    }

    let body: BodyInit | null | undefined;
    if (isJsonBody(givenBody)) {
      body = JSON.stringify(givenBody);
      if (!hasHeader(headers, 'Content-Type')) headers['Content-Type'] = 'application/json';
    } else {
      body = givenBody as BodyInit | null | undefined;
    }

    // Looked up per call so that a fetch routing installed later applies.
    const response = await globalThis.fetch(url, { ...init, method, headers, ...(body === undefined ? {} : { body }) });

    if (parseAs === 'response') return response;

    if (!response.ok) {
      const bodyText = await readBodyText(response);
      const error = new MfeHttpError({
        status: response.status,
        statusText: response.statusText,
        url,
        method,
        bodyText,
      });
      console.error('[mfe-http]', method, logSafeUrl(url), '→', response.status, response.statusText, bodyText);
      if (response.status === 401) notifyAuthFailure(hooks.onAuthFailure, error);
      throw error;
    }

    if (parseAs === 'void') return undefined;
    if (parseAs === 'text') return response.text();
    if (response.status === 204) return undefined;
    return response.json();
  }

  return {
    request<T = unknown, O extends HttpRequestOptions = HttpRequestOptions>(url: string, options?: O) {
      return send(url, options) as Promise<HttpResult<O, T>>;
    },
    get<T = unknown, O extends HttpGetOptions = HttpGetOptions>(url: string, options?: O) {
      return send(url, { ...options, method: 'GET' }) as Promise<HttpResult<O, T>>;
    },
    post<T = unknown, O extends HttpPostOptions = HttpPostOptions>(url: string, body?: HttpRequestBody, options?: O) {
      return send(url, { ...options, method: 'POST', body }) as Promise<HttpResult<O, T>>;
    },
  };
}
