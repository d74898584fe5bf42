// Layout documents come from the network: a node may name its tag and its
// attributes, but never markup, script or anything that changes where the
// page or a form goes.
const TAG_NAME = /^[a-z][a-z0-9-]*$/;
const REFUSED_TAGS = new Set(['script', 'iframe', 'object', 'embed', 'base', 'form', 'meta', 'link', 'style', 'frame', 'frameset', 'noscript', 'template', 'svg', 'math']);
const REFUSED_ATTRIBUTES = new Set(['dangerouslysetinnerhtml', 'children', 'ref', 'key', 'srcdoc', 'formaction', 'action', 'href', 'xlink:href']);
const URL_ATTRIBUTES = new Set(['src', 'poster', 'cite', 'background']);

const warned = new Set<string>();

function warnOnce(message: string): void {
  if (warned.has(message)) return;
  warned.add(message);
  console.warn(`[SchemaSlot] ${message}`);
}

/** The node's tag when it is a plain element name that cannot run or load anything; else `fallback`. */
export function safeTag(value: unknown, fallback = 'div'): string {
  if (value === undefined || value === null) return fallback;
  const tag = typeof value === 'string' ? value.trim().toLowerCase() : '';
  if (TAG_NAME.test(tag) && !REFUSED_TAGS.has(tag)) return tag;
  warnOnce(`tag recusado em 'as': ${JSON.stringify(value)?.slice(0, 60)} — desenhado como <${fallback}>.`);
  return fallback;
}

function isSafeUrl(value: unknown): boolean {
  if (typeof value !== 'string') return false;
  const text = value.trim();
  if (text.startsWith('/') && !text.startsWith('//')) return true;
  return /^https?:\/\//i.test(text) || /^data:image\/(png|gif|jpeg|webp);/i.test(text);
}

/**
 * Element attributes without event handlers, raw markup, React internals,
 * links (only link nodes make links) or unsafe URLs; style is the node's own.
 */
export function safeAttributes(attrs: Record<string, unknown> | undefined): Record<string, unknown> {
  const safe: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(attrs ?? {})) {
    const lower = name.toLowerCase();
    if (lower.startsWith('on') || REFUSED_ATTRIBUTES.has(lower) || lower === 'style') {
      warnOnce(`atributo '${name}' ignorado.`);
      continue;
    }
    if (URL_ATTRIBUTES.has(lower) && !isSafeUrl(value)) {
      warnOnce(`atributo '${name}' com endereço recusado.`);
      continue;
    }
    if (value !== null && typeof value === 'object') continue;
    safe[name] = value;
  }
  return safe;
}
