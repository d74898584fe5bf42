import type { HttpRequestBody, JsonRequestBody, ReadyRequestBody } from './httpTypes';

function isInstance(value: object, ctorName: 'FormData' | 'URLSearchParams' | 'Blob' | 'ArrayBuffer' | 'ReadableStream'): boolean {
  // Looked up on the global object so that runtimes lacking one of them still work.
  const ctor = (globalThis as Record<string, unknown>)[ctorName];
  return typeof ctor === 'function' && value instanceof ctor;
}

/** True for a body that `fetch` takes as it is (no JSON encoding, no content type). */
export function isReadyBody(body: HttpRequestBody | undefined): body is ReadyRequestBody {
  if (typeof body === 'string') return true;
  if (body === null || typeof body !== 'object') return false;
  if (ArrayBuffer.isView(body)) return true;
  return (
    isInstance(body, 'FormData') ||
    isInstance(body, 'URLSearchParams') ||
    isInstance(body, 'Blob') ||
    isInstance(body, 'ArrayBuffer') ||
    isInstance(body, 'ReadableStream')
  );
}

export function isJsonBody(body: HttpRequestBody | undefined): body is JsonRequestBody {
  return body !== null && body !== undefined && typeof body === 'object' && !isReadyBody(body);
}
