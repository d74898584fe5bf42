/** Absent, null, or text that is empty after trimming (other values are turned into text first). */
export function isBlank(value: unknown): boolean {
  return value === undefined || value === null || String(value).trim() === '';
}

/** Absent, null, empty text, the number 0 or false. */
export function isEmpty(value: unknown): boolean {
  return value === undefined || value === null || value === '' || value === 0 || value === false;
}

/** Absent, null or empty text. */
export function isMissing(value: unknown): boolean {
  return value === undefined || value === null || value === '';
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function isNonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

/**
 * The plain text form of a value: text as is, numbers with a decimal point
 * and no grouping, absent/null as empty text, records and lists as JSON.
 */
export function plainText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'object') {
    try {
      return JSON.stringify(value) ?? '';
    } catch {
      return String(value);
    }
  }
  return String(value);
}

/** A value read as a list of texts: a list item by item; absent, null or empty text as no items. */
export function readTextList(value: unknown): string[] {
  if (Array.isArray(value)) return value.map(plainText);
  if (isMissing(value)) return [];
  return [plainText(value)];
}

/** "item" for one, "itens" otherwise. */
export function itemNoun(count: number): string {
  return count === 1 ? 'item' : 'itens';
}

/** Cuts text at `max` characters (whole code points) followed by "…". */
export function truncateText(text: string, max: number): string {
  const chars = Array.from(text);
  return chars.length > max ? `${chars.slice(0, max).join('')}…` : text;
}
