import { logSafeUrl } from './logSafeUrl';

export interface MfeHttpErrorInit {
  status: number;
  statusText: string;
  url: string;
  method: string;
  /** The response body, or empty text when it could not be read. */
  bodyText: string;
}

/**
 * A non-2xx answer. The message is meant for logs; user interfaces word
 * their own text from `status`.
 */
export class MfeHttpError extends Error {
  override readonly name = 'MfeHttpError';
  readonly status: number;
  readonly statusText: string;
  readonly url: string;
  readonly method: string;
  readonly bodyText: string;

  constructor(init: MfeHttpErrorInit) {
    super(formatHttpErrorMessage(init));
    this.status = init.status;
    this.statusText = init.statusText;
    this.url = init.url;
    this.method = init.method;
    this.bodyText = init.bodyText;
  }
}

export function formatHttpErrorMessage(init: Pick<MfeHttpErrorInit, 'status' | 'statusText' | 'method' | 'url'>): string {
  const head = init.statusText ? `HTTP ${init.status} ${init.statusText}` : `HTTP ${init.status}`;
  return `${head} (${init.method} ${logSafeUrl(init.url)})`;
}

export function isMfeHttpError(value: unknown): value is MfeHttpError {
  return value instanceof MfeHttpError;
}
