import { isRecord, itemNoun, plainText } from './values';

const isScalar = (value: unknown): value is string | number | boolean =>
  typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean';

const isTextOrNumber = (value: unknown): value is string | number =>
  typeof value === 'string' || typeof value === 'number';

const hasContent = (value: unknown) => value !== undefined && value !== null && value !== '';

/** Display of an `object` value: "key: summary" entries joined by " · ". */
export function summariseObject(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (Array.isArray(value)) return value.length === 0 ? '0 itens' : `${value.length} ${itemNoun(value.length)}`;
  if (!isRecord(value)) return plainText(value);
  try {
    const parts = Object.entries(value)
      .filter(([, entry]) => hasContent(entry))
      .map(([key, entry]) => `${key}: ${summariseObjectEntry(entry)}`);
    return parts.length === 0 ? '—' : parts.join(' · ');
  } catch {
    return '—';
  }
}

function summariseObjectEntry(value: unknown): string {
  if (value === undefined || value === null) return '—';
  if (isScalar(value)) return String(value);
  if (Array.isArray(value)) return `[${value.length} ${itemNoun(value.length)}]`;
  if (isRecord(value)) {
    for (const key of ['code', 'id', 'sku', 'name', 'label']) {
      const candidate = value[key];
      if (isTextOrNumber(candidate)) return `{${key}=${candidate}}`;
    }
    const count = Object.keys(value).length;
    return `{${count} ${count === 1 ? 'campo' : 'campos'}}`;
  }
  return String(value);
}

/** Display of an `array` value: "3 itens · x, y, +1". */
export function summariseArray(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (!Array.isArray(value)) {
    try {
      return JSON.stringify(value) ?? '';
    } catch {
      return '';
    }
  }
  if (value.length === 0) return '0 itens';
  const preview = value.slice(0, 2).map(summariseArrayItem).join(', ');
  const suffix = value.length > 2 ? `, +${value.length - 2}` : '';
  return `${value.length} ${itemNoun(value.length)} · ${preview}${suffix}`;
}

function summariseArrayItem(item: unknown): string {
  if (item === undefined || item === null) return '—';
  if (isScalar(item)) return String(item);
  if (isRecord(item)) {
    for (const key of ['code', 'id', 'sku', 'name', 'typeCode', 'label', 'value']) {
      const candidate = item[key];
      if (isTextOrNumber(candidate)) return String(candidate);
    }
    const entries = Object.entries(item)
      .filter(([, entry]) => hasContent(entry))
      .slice(0, 3)
      .map(([key, entry]) => `${key}=${typeof entry === 'object' ? '…' : String(entry)}`);
    return entries.length === 0 ? '{…}' : `{${entries.join(', ')}}`;
  }
  try {
    return JSON.stringify(item) ?? '—';
  } catch {
    return '—';
  }
}

/** Display of media items counted by role. */
export function summariseAssetCollection(value: unknown): string {
  const items = Array.isArray(value) ? value : [];
  if (items.length === 0) return '';
  const count = (role: string) => items.filter((item) => isRecord(item) && item.role === role).length;
  const hero = count('hero');
  const gallery = count('gallery');
  const video = count('video');
  const parts: string[] = [];
  if (hero > 0) parts.push(`${hero} hero`);
  if (gallery > 0) parts.push(`${gallery} galeria`);
  if (video > 0) parts.push(`${video} ${video === 1 ? 'vídeo' : 'vídeos'}`);
  if (parts.length > 0) return parts.join(' · ');
  return `${items.length} ${items.length === 1 ? 'mídia' : 'mídias'}`;
}
