import { isRecord } from '@mfe/interface';
import type { PairedIdentity } from '@mfe/pairing';


function isFilled(value: unknown): value is string {
  return typeof value === 'string' && value.length > 0;
}

/**
 * A stored identity counts as a pairing only with its tenant, theme, layout
 * and access token all present and non-empty.
 */
export function isValidIdentity(value: unknown): value is PairedIdentity {
  if (!isRecord(value) || !isRecord(value.credentials)) return false;
  return (
    isFilled(value.tenantId) &&
    isFilled(value.themeId) &&
    isFilled(value.layoutId) &&
    isFilled(value.credentials.accessToken)
  );
}

/** The identity stored as `text`, or null when the text is not a valid identity. */
export function parseIdentityRecord(text: string): PairedIdentity | null {
  try {
    const value: unknown = JSON.parse(text);
    return isValidIdentity(value) ? value : null;
  } catch {
    return null;
  }
}
