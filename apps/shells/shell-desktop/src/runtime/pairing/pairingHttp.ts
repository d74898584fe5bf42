import { isRecord } from '@mfe/interface';

/** A refused answer of a pairing or device-login request; `status` tells a refusal from an outage. */
export class PairingHttpError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = 'PairingHttpError';
  }
}

/** The first 200 characters of a failed answer's body, for the error message. */
export async function bodyExcerpt(response: Response): Promise<string> {
  let text: string;
  try {
    text = await response.text();
  } catch {
    text = '';
  }
  return Array.from(text).slice(0, 200).join('');
}

/** The answer's JSON object; a body that is not one reads as an object without members. */
export async function jsonObject(response: Response): Promise<Record<string, unknown>> {
  try {
    const value: unknown = await response.json();
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

export function postJson(url: string, body: unknown, headers: Record<string, string> = {}): Promise<Response> {
  return fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: JSON.stringify(body),
  });
}

export function filledString(value: unknown): string | undefined {
  return typeof value === 'string' && value.length > 0 ? value : undefined;
}


/** The string members of a services map. */
export function serviceMap(value: unknown): Record<string, string> {
  if (!isRecord(value)) return {};
  return Object.fromEntries(Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === 'string'));
}
