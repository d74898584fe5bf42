import type { FunctionalFieldDefinition } from '../../config/functionalConfig';
import { getOptionLabel, getOptionValues } from '../options';
import { isEmpty, isMissing, plainText, readTextList } from '../values';
import { defineFieldType } from './defineFieldType';

const invalidValue = (field: FunctionalFieldDefinition) => `${field.label} — valor inválido`;

/** Without options any value is accepted. */
function optionCheck(value: unknown, field: FunctionalFieldDefinition): string | null {
  const values = getOptionValues(field);
  if (values.length === 0 || isMissing(value)) return null;
  return values.includes(plainText(value)) ? null : invalidValue(field);
}

function optionLabelDisplay(value: unknown, field: FunctionalFieldDefinition): string {
  if (value === undefined || value === null) return '';
  return getOptionLabel(field, plainText(value));
}

const listLabelDisplay = (value: unknown, field: FunctionalFieldDefinition) =>
  readTextList(value)
    .map((item) => getOptionLabel(field, item))
    .join(', ');

export const booleanType = defineFieldType({
  id: 'boolean',
  // null and false are answers; only an absent value is missing.
  missing: (value) => value === undefined,
  formatForDisplay(value) {
    if (value === true || value === 'true') return 'Sim';
    if (value === false || value === 'false') return 'Não';
    return '';
  },
  defaultValue: () => false,
  coerce(value) {
    if (value === true || value === 'true') return true;
    if (value === false || value === 'false') return false;
    return value;
  },
  column: { width: 92, align: 'center', sortable: true, filter: null },
  form: { width: 'half', inputKind: 'boolean' },
});

export const enumType = defineFieldType({
  id: 'enum',
  missing: isEmpty,
  check: optionCheck,
  formatForDisplay: optionLabelDisplay,
  defaultValue: () => '',
  column: { width: 120, align: 'left', sortable: true, filter: 'select' },
  form: { width: 'half', inputKind: 'select' },
});

export const selectType = defineFieldType({
  id: 'select',
  missing: isMissing,
  check: optionCheck,
  formatForDisplay: optionLabelDisplay,
  defaultValue: () => '',
  column: { width: 120, align: 'left', sortable: true, filter: 'select' },
  form: { width: 'half', inputKind: 'select' },
});

export const multiselectType = defineFieldType({
  id: 'multiselect',
  missing: (value) => readTextList(value).length === 0,
  check(value, field) {
    const values = getOptionValues(field);
    if (values.length === 0) return null;
    const stray = readTextList(value).find((item) => !values.includes(item));
    return stray === undefined ? null : `${field.label} — valor inválido: ${stray}`;
  },
  formatForDisplay: listLabelDisplay,
  defaultValue: () => [],
  column: { flex: 1.1, align: 'left', sortable: false, filter: 'select' },
  form: { width: 'full', inputKind: 'multiselect' },
});

export const stringArrayType = defineFieldType({
  id: 'string-array',
  missing: (value) => readTextList(value).length === 0,
  formatForDisplay: listLabelDisplay,
  defaultValue: () => [],
  column: { flex: 1, align: 'left', sortable: true, filter: 'select' },
  form: { width: 'full', inputKind: 'string-array' },
});
