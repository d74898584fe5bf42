export const FETCH_UNAVAILABLE_MESSAGE = 'fetch is not available in this runtime';

const BODY_EXCERPT_LENGTH = 240;

export { errorMessage, isRecord } from '../values/unknownValues';
import { errorMessage } from '../values/unknownValues';
import { readBoundedText } from './boundedBody';

/** What a document is called in messages, and the most of it that is read. */
export interface DocumentBound {
  label: string;
  maxBytes: number;
}

/** The global fetch, looked up at call time. */
export function globalFetch(): typeof fetch {
  const candidate = (globalThis as { fetch?: unknown }).fetch;
  if (typeof candidate !== 'function') throw new Error(FETCH_UNAVAILABLE_MESSAGE);
  return candidate as typeof fetch;
}

export async function readTextOrEmpty(response: Response): Promise<string> {
  try {
    return await response.text();
  } catch {
    return '';
  }
}

/** ": " and the start of the body, or nothing for an empty body. */
export function bodyExcerptSuffix(body: string): string {
  return body.length > 0 ? `: ${body.slice(0, BODY_EXCERPT_LENGTH)}` : '';
}

export interface DocumentMessages {
  /** Without it, a network failure is passed on unchanged. */
  network?: (cause: string) => string;
  status: (status: number, body: string) => string;
  notJson: () => string;
}

/**
 * GETs a JSON document, turning each way of failing into the caller's own
 * message. A missing fetch fails with its own message; a body past
 * `bound.maxBytes` with a `DocumentTooLargeError`.
 */
export async function fetchJsonDocument(url: string, messages: DocumentMessages, bound?: DocumentBound): Promise<unknown> {
  const fetchFn = globalFetch();
  let response: Response;
  try {
    response = await fetchFn(url, { method: 'GET' });
  } catch (error) {
    throw messages.network ? new Error(messages.network(errorMessage(error))) : error;
  }
  if (!response.ok) {
    const body = bound ? await readBoundedText(response, bound.maxBytes, bound.label).catch(() => '') : await readTextOrEmpty(response);
    throw new Error(messages.status(response.status, body));
  }
  const text = bound ? await readBoundedText(response, bound.maxBytes, bound.label) : await readTextOrEmpty(response);
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw new Error(messages.notJson());
  }
}
