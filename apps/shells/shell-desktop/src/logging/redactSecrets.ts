const REDACTED = '[redacted]';

// Names whose value is a secret, in every spelling seen in logs: pairing payloads, tokens, passwords, keys.
const SECRET_NAME = String.raw`[A-Za-z_-]*(?:token|password|passwd|senha|secret|api[_-]?key|pwd|credential)|qr`;
const AUTH_SCHEME = '(?:basic|bearer|digest|token|negotiate)';

// Applied in order: JSON members before key=value (whose key is then behind a quote).
const RULES: readonly (readonly [RegExp, string])[] = [
  [new RegExp(String.raw`("(?:${SECRET_NAME}|authorization)"\s*:\s*)"(?:[^"\\]|\\.)*"`, 'gi'), `$1"${REDACTED}"`],
  [new RegExp(String.raw`\b(authorization\s*[:=]\s*${AUTH_SCHEME}\s+)[^\s"',;]+`, 'gi'), `$1${REDACTED}`],
  [
    new RegExp(String.raw`\b(authorization\s*[:=]\s*)(?!${AUTH_SCHEME}\s)(?!\[redacted\])[^\s"',;]+`, 'gi'),
    `$1${REDACTED}`,
  ],
  [/\b(bearer\s+)(?!\[redacted\])[A-Za-z0-9\-._~+/]+=*/gi, `$1${REDACTED}`],
  // The password of a URL's userinfo, then every query value (CPF numbers and the like).
  [/\b([a-z][a-z0-9+.-]*:\/\/[^/\s:@?#]*):[^@\s/?#]*@/gi, `$1:${REDACTED}@`],
  [/([?&][^=&#\s"']+=)[^&#\s"']+/g, `$1${REDACTED}`],
  [new RegExp(String.raw`\b(${SECRET_NAME})(\s*[=:]\s*)(?!\[redacted\])[^&\s"',;#]+`, 'gi'), `$1$2${REDACTED}`],
];

/**
 * The text with every secret it carries replaced, for lines that leave the
 * page. `literals` are known secret values (the vault password) removed wherever
 * they appear. The host applies the same rules to every line it writes.
 */
export function redactSecrets(text: string, literals: readonly string[] = []): string {
  let result = text;
  for (const literal of literals) if (literal) result = result.split(literal).join(REDACTED);
  for (const [pattern, replacement] of RULES) result = result.replace(pattern, replacement);
  return result;
}
