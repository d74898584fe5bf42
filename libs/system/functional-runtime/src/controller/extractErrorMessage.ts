import { isMfeHttpError } from '@mfe/interface';
import { isRecord } from '../fieldTypes/values';

/**
 * The back end's own words for a failed operation: `{"errors":[{group,
 * message}]}` as "group: message · message", else a text `message`; anything
 * else (no body, not JSON, other errors) gives `fallback`. Technical error
 * text never reaches the user.
 */
export function extractErrorMessage(err: unknown, fallback: string): string {
  if (!isMfeHttpError(err) || !err.bodyText) return fallback;
  let body: unknown;
  try {
    body = JSON.parse(err.bodyText);
  } catch {
    return fallback;
  }
  if (!isRecord(body)) return fallback;
  if (Array.isArray(body.errors) && body.errors.length > 0) {
    const parts = body.errors
      .map((entry: unknown) => {
        if (!isRecord(entry)) return '';
        const message = typeof entry.message === 'string' ? entry.message : '';
        const group = entry.group;
        return (group !== undefined && group !== null && group !== '' ? `${String(group)}: ${message}` : message).trim();
      })
      .filter((part) => part !== '');
    if (parts.length > 0) return parts.join(' · ');
  }
  return typeof body.message === 'string' && body.message.trim() !== '' ? body.message : fallback;
}
