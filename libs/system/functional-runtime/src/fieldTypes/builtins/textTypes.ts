import type { FieldTypeDefinition } from '../fieldType';
import { isBlank, isEmpty, isMissing, plainText, truncateText } from '../values';
import { defineFieldType } from './defineFieldType';

const TABLE_TEXT_LIMIT = 80;
const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const SECRET_MASK = '••••••••';

const asText = (value: unknown) => plainText(value);
const emptyText = () => '';

export const stringType = defineFieldType({
  id: 'string',
  missing: isBlank,
  formatForDisplay: asText,
  defaultValue: emptyText,
  column: { flex: 1, align: 'left', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'text' },
});

export const emailType = defineFieldType({
  id: 'email',
  missing: isEmpty,
  check: (value) => (!isEmpty(value) && !EMAIL_SHAPE.test(plainText(value)) ? 'E-mail inválido' : null),
  formatForDisplay: asText,
  defaultValue: emptyText,
  column: { flex: 1.4, align: 'left', sortable: true, filter: 'text' },
  form: { width: 'full', inputKind: 'email' },
});

export const phoneType = defineFieldType({
  id: 'phone',
  missing: isEmpty,
  check: (value) => (!isEmpty(value) && plainText(value).replace(/\D/g, '').length < 8 ? 'Telefone inválido' : null),
  formatForDisplay: asText,
  defaultValue: emptyText,
  column: { width: 132, align: 'left', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'text' },
});

export const textType = defineFieldType({
  id: 'text',
  missing: isBlank,
  formatForDisplay: (value) => truncateText(plainText(value), TABLE_TEXT_LIMIT),
  defaultValue: emptyText,
  column: { flex: 1.5, align: 'left', sortable: true, filter: 'text' },
  form: { width: 'full', inputKind: 'multiline' },
});

/** Tags become one space, white space collapses, then the text is cut like `text`. */
export function richTextForTable(value: unknown): string {
  const text = plainText(value).replace(/<[^>]+>/g, ' ').replace(/\s+/g, ' ').trim();
  return truncateText(text, TABLE_TEXT_LIMIT);
}

export const richtextType = defineFieldType({
  id: 'richtext',
  missing: isBlank,
  formatForDisplay: richTextForTable,
  defaultValue: emptyText,
  column: { flex: 1.5, align: 'left', sortable: false, filter: 'text' },
  form: { width: 'full', inputKind: 'richtext' },
});

export const selectFromFlowType = defineFieldType({
  id: 'select-from-flow',
  missing: isBlank,
  formatForDisplay: asText,
  defaultValue: emptyText,
  column: { width: 130, align: 'left', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'select-from-flow' },
  crossDomainRef: { domainRefKey: 'flowRef', valueField: 'code', displayField: 'name' },
});

export const referenceType = defineFieldType({
  id: 'reference',
  missing: isBlank,
  formatForDisplay: asText,
  defaultValue: emptyText,
  column: { width: 160, align: 'left', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'reference' },
  crossDomainRef: { domainRefKey: 'referenceDomain', valueField: 'id', displayField: '' },
});

/** Long ids show as "…" and their last 12 characters. */
function assetIdForDisplay(value: unknown): string {
  if (isMissing(value)) return '';
  const chars = Array.from(plainText(value));
  return chars.length > 16 ? `…${chars.slice(-12).join('')}` : chars.join('');
}

export const assetPickerType = defineFieldType({
  id: 'asset-picker',
  missing: isBlank,
  formatForDisplay: assetIdForDisplay,
  defaultValue: emptyText,
  column: { width: 96, align: 'left', sortable: false, filter: null },
  form: { width: 'half', inputKind: 'asset-picker' },
});

export const assetType = defineFieldType({
  id: 'asset',
  missing: isBlank,
  formatForDisplay: assetIdForDisplay,
  defaultValue: emptyText,
  column: { width: 120, align: 'left', sortable: false, filter: null },
  form: { width: 'half', inputKind: 'asset-upload' },
});

export const secretType: FieldTypeDefinition = defineFieldType({
  id: 'secret',
  missing: isBlank,
  formatForDisplay: (value) => (isMissing(value) ? '' : SECRET_MASK),
  defaultValue: emptyText,
  column: { flex: 1, align: 'left', sortable: false, filter: null },
  form: { width: 'full', inputKind: 'secret' },
});
