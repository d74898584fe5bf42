const REDACTED = '[redacted]';

// key=value pairs in URLs and text: pairing payloads, tokens, passwords, secrets.
const QUERY_SECRET = /\b(qr|[A-Za-z_-]*(?:token|password|secret))=[^&\s"'#]+/gi;
// JSON members whose name says they hold a secret.
const JSON_SECRET = /("[A-Za-z_-]*(?:token|password|secret|qr)"\s*:\s*)"(?:[^"\\]|\\.)*"/gi;
const BEARER = /\b(Bearer\s+)[A-Za-z0-9\-._~+/]+=*/gi;

/**
 * The text with every secret it carries replaced, for lines that leave the
 * page. `literals` are known secret values (the vault password) removed wherever
 * they appear.
 */
export function redactSecrets(text: string, literals: readonly string[] = []): string {
  let result = text;
  for (const literal of literals) if (literal) result = result.split(literal).join(REDACTED);
  return result
    .replace(QUERY_SECRET, (_match, key: string) => `${key}=${REDACTED}`)
    .replace(JSON_SECRET, (_match, prefix: string) => `${prefix}"${REDACTED}"`)
    .replace(BEARER, (_match, prefix: string) => `${prefix}${REDACTED}`);
}
