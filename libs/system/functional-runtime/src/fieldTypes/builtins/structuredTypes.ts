import type { FunctionalFieldDefinition } from '../../config/functionalConfig';
import { getFieldValidator } from '../../validation/fieldValidatorRegistry';
import { summariseArray, summariseAssetCollection, summariseObject } from '../summaries';
import { isNonEmptyText, isRecord, plainText } from '../values';
import { defineFieldType } from './defineFieldType';

const notAFilledList = (value: unknown) => !Array.isArray(value) || value.length === 0;
const listOrEmpty = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export const objectType = defineFieldType({
  id: 'object',
  missing: (value) => value === undefined || value === null,
  formatForDisplay: summariseObject,
  defaultValue: () => ({}),
  coerce(value) {
    if (typeof value !== 'string') return value;
    const text = value.trim();
    if (text === '') return {};
    try {
      return JSON.parse(text) as unknown;
    } catch {
      // The input blocks invalid JSON on screen and the back end validates.
      return value;
    }
  },
  column: { flex: 1.2, align: 'left', sortable: false, filter: 'text' },
  form: { width: 'full', inputKind: 'object' },
});

export const arrayType = defineFieldType({
  id: 'array',
  missing: notAFilledList,
  formatForDisplay: summariseArray,
  defaultValue: () => [],
  column: { flex: 1.5, align: 'left', sortable: false, filter: null },
  form: { width: 'full', inputKind: 'object' },
});

type EmbeddedArrayDisplay = 'code-value' | 'value-only' | 'code';
const EMBEDDED_ARRAY_DISPLAYS: readonly string[] = ['code-value', 'value-only', 'code'];

function embeddedArrayDisplayMode(field: FunctionalFieldDefinition): EmbeddedArrayDisplay {
  const raw = field.display;
  if (raw === undefined || raw === null) return 'code-value';
  if (typeof raw === 'string' && EMBEDDED_ARRAY_DISPLAYS.includes(raw)) return raw as EmbeddedArrayDisplay;
  throw new Error(
    `[functional-runtime] embedded-array field '${field.key}' declara display='${String(raw)}' inválido. Use um de: code-value, value-only, code.`,
  );
}

function embeddedItemValueText(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  if (Array.isArray(value)) return value.map(embeddedItemValueText).filter((text) => text !== '').join(', ');
  if (isRecord(value)) return plainText(value);
  return String(value);
}

function embeddedArrayDisplay(value: unknown, field: FunctionalFieldDefinition): string {
  const mode = embeddedArrayDisplayMode(field);
  const items = listOrEmpty(value);
  if (items.length === 0) return '';
  const codeKey = isNonEmptyText(field.itemKeyField) ? field.itemKeyField : 'typeCode';
  const valueKey = isNonEmptyText(field.itemValueField) ? field.itemValueField : 'value';
  return items
    .map((item) => {
      const record = isRecord(item) ? item : {};
      const codeRaw = record[codeKey];
      const code = codeRaw === undefined || codeRaw === null ? '' : plainText(codeRaw);
      let text = embeddedItemValueText(record[valueKey]);
      const mask = code === '' ? undefined : getFieldValidator(code)?.applyMask;
      if (mask && text !== '') text = mask(text);
      if (mode === 'value-only') return text || code;
      if (mode === 'code') return code || text;
      return code && text ? `${code}: ${text}` : code || text;
    })
    .filter((text) => text !== '')
    .join(' · ');
}

export const embeddedArrayType = defineFieldType({
  id: 'embedded-array',
  missing: notAFilledList,
  formatForDisplay: embeddedArrayDisplay,
  defaultValue: () => [],
  column: { flex: 1.4, align: 'left', sortable: true, filter: 'text' },
  form: { width: 'full', inputKind: 'embedded-array', controllerBound: true },
});

function subFieldsOf(field: FunctionalFieldDefinition): FunctionalFieldDefinition[] {
  const raw = Array.isArray(field.subFields) ? (field.subFields as unknown[]) : [];
  return raw.filter((sub): sub is FunctionalFieldDefinition => isRecord(sub) && typeof sub.key === 'string');
}

const COLLECTION_PREVIEW_ITEMS = 5;

function embeddedCollectionDisplay(value: unknown, field: FunctionalFieldDefinition): string {
  const items = listOrEmpty(value);
  if (items.length === 0) return '';
  const subFields = subFieldsOf(field);
  if (subFields.length === 0) return `${items.length} ${items.length === 1 ? 'item' : 'items'}`;
  const labelField = subFields.find((sub) => sub.searchable === true || sub.required === true) ?? subFields[0];
  return items
    .map((item) => (isRecord(item) && labelField ? plainText(item[labelField.key]).trim() : ''))
    .filter((text) => text !== '')
    .slice(0, COLLECTION_PREVIEW_ITEMS)
    .join(' · ');
}

export const embeddedCollectionType = defineFieldType({
  id: 'embedded-collection',
  missing: notAFilledList,
  formatForDisplay: embeddedCollectionDisplay,
  defaultValue: () => [],
  column: { flex: 1.5, align: 'left', sortable: false, filter: null },
  form: { width: 'full', inputKind: 'embedded-collection', controllerBound: true },
});

export const embeddedAssetCollectionType = defineFieldType({
  id: 'embedded-asset-collection',
  missing: notAFilledList,
  formatForDisplay: summariseAssetCollection,
  defaultValue: () => [],
  column: { flex: 1, align: 'left', sortable: false, filter: null },
  form: { width: 'full', inputKind: 'embedded-asset-collection', controllerBound: true },
});
