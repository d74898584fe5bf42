import type { FunctionalConfig } from '../config/functionalConfig';
import { getFieldType } from '../fieldTypes/fieldTypeRegistry';
import { isRecord, plainText } from '../fieldTypes/values';
import { extractFieldValue } from '../jsonpath/jsonpath';

export type Row = Record<string, unknown>;

export function asRows(answer: unknown): Row[] {
  return Array.isArray(answer) ? answer.filter(isRecord) : [];
}

export function primaryKeyText(config: FunctionalConfig, row: Row | null): string | null {
  if (!row) return null;
  const value = row[config.primaryKey];
  return value === undefined || value === null ? null : plainText(value);
}

/** A new draft: each field's `default`, else its type's default value. */
export function buildNewDraft(config: FunctionalConfig): Row {
  const draft: Row = {};
  for (const field of config.fields) {
    draft[field.key] = 'default' in field ? structuredClone(field.default) : getFieldType(field.type).defaultValue();
  }
  return draft;
}

/** A copy of the row, plus each path field's value under its key when the row has none. */
export function buildDraftFromRow(config: FunctionalConfig, row: Row): Row {
  const draft: Row = { ...row };
  for (const field of config.fields) {
    if (typeof field.path !== 'string' || field.key in row) continue;
    const value = extractFieldValue(row, field);
    if (value !== undefined) draft[field.key] = value;
  }
  return draft;
}

/**
 * Rows whose searchable fields show the search text (lower-cased, not
 * trimmed); a blank search or no searchable field keeps every row.
 */
export function searchRows(config: FunctionalConfig | null, rows: Row[], query: string): Row[] {
  if (!config || query.trim() === '') return rows;
  const fields = config.fields.filter((field) => field.searchable === true);
  if (fields.length === 0) return rows;
  const needle = query.toLowerCase();
  const shows = (field: (typeof fields)[number], value: unknown) =>
    getFieldType(field.type).formatForDisplay(value, field).toLowerCase().includes(needle);
  return rows.filter((row) =>
    fields.some((field) => {
      const value = extractFieldValue(row, field);
      return Array.isArray(value) && typeof field.path === 'string' && isMultiPath(field.path)
        ? value.some((item) => shows(field, item))
        : shows(field, value);
    }),
  );
}

const isMultiPath = (path: string) => ['[*]', '..', '?('].some((marker) => path.includes(marker));
