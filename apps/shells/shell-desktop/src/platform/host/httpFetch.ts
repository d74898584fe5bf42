import { invoke, type HostFetchArgs, type HostFetchReply, type HostHeaders } from '@mfe/desktop';

export type { HostFetchReply, HostHeaders };

export type FetchFunction = (input: RequestInfo | URL, init?: RequestInit) => Promise<Response>;

// Statuses whose Response must be built without a body.
const NULL_BODY_STATUSES = new Set([204, 205, 304]);

let nextRid = 1;

function abortError(): DOMException {
  return new DOMException('The operation was aborted.', 'AbortError');
}

function toBytes(body: HostFetchReply['body']): Uint8Array | null {
  if (body === null || body === undefined) return null;
  if (body instanceof Uint8Array) return body;
  if (body instanceof ArrayBuffer) return new Uint8Array(body);
  return Uint8Array.from(body);
}

/** A standard Response from the host's answer. */
export function responseFromHost(reply: HostFetchReply): Response {
  const { status } = reply;
  // The Response constructor only takes final statuses; anything else is a failed request.
  if (!Number.isInteger(status) || status < 200 || status > 599) {
    throw new TypeError(`http.fetch: status ${status} sem resposta utilizável`);
  }
  const headers = new Headers();
  for (const [name, value] of reply.headers) {
    try {
      headers.append(name, value);
    } catch {
      // a header the page's Headers refuses is left out rather than failing the answer
    }
  }
  const bytes = NULL_BODY_STATUSES.has(status) ? null : toBytes(reply.body);
  const response = new Response(bytes as BodyInit | null, { status, statusText: reply.statusText, headers });
  Object.defineProperty(response, 'url', { value: reply.url, enumerable: true });
  return response;
}

/**
 * `fetch` performed by the host, outside the web view's cross-origin rules.
 * Takes the same arguments as `fetch`; an abort cancels the host request.
 */
export async function hostFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const { signal: initSignal, ...rest } = init ?? {};
  const signal = initSignal ?? (input instanceof Request ? input.signal : undefined);
  if (signal?.aborted) throw abortError();
  // The Request constructor normalises every body kind (and FormData's content type).
  const request = new Request(input, rest);
  const hasBody = request.method !== 'GET' && request.method !== 'HEAD';
  const bytes = hasBody ? new Uint8Array(await request.arrayBuffer()) : null;
  if (signal?.aborted) throw abortError();

  const rid = nextRid++;
  const args: HostFetchArgs = {
    rid,
    url: request.url,
    method: request.method,
    headers: [...request.headers] as HostHeaders,
    body: bytes && bytes.byteLength > 0 ? bytes : null,
  };
  return new Promise<Response>((resolve, reject) => {
    let settled = false;
    const onAbort = () => {
      if (settled) return;
      settled = true;
      invoke('http.fetch_cancel', { rid }).catch(() => {});
      reject(abortError());
    };
    signal?.addEventListener('abort', onAbort, { once: true });
    invoke('http.fetch', args).then(
      (reply) => {
        signal?.removeEventListener('abort', onAbort);
        if (settled) return;
        settled = true;
        try {
          resolve(responseFromHost(reply));
        } catch (error) {
          reject(error);
        }
      },
      (error: unknown) => {
        signal?.removeEventListener('abort', onAbort);
        if (settled) return;
        settled = true;
        reject(error);
      },
    );
  });
}
