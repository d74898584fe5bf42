import { formatDateDisplay, formatDateTimeDisplay, parseIsoDate, type ParsedIsoDate } from '../dates';
import { isEmpty, plainText } from '../values';
import { defineFieldType } from './defineFieldType';

function dateDisplay(format: (parsed: ParsedIsoDate) => string) {
  return (value: unknown): string => {
    if (isEmpty(value)) return '';
    const parsed = parseIsoDate(value);
    return parsed ? format(parsed) : plainText(value);
  };
}

export const dateType = defineFieldType({
  id: 'date',
  missing: isEmpty,
  check: (value, field) => (!isEmpty(value) && !parseIsoDate(value) ? `${field.label} — data inválida` : null),
  formatForDisplay: dateDisplay(formatDateDisplay),
  defaultValue: () => '',
  column: { width: 116, align: 'left', sortable: true, filter: null },
  form: { width: 'half', inputKind: 'date' },
});

export const datetimeType = defineFieldType({
  id: 'datetime',
  missing: isEmpty,
  check: (value, field) => (!isEmpty(value) && !parseIsoDate(value) ? `${field.label} — data/hora inválida` : null),
  formatForDisplay: dateDisplay(formatDateTimeDisplay),
  defaultValue: () => '',
  column: { width: 168, align: 'left', sortable: true, filter: null },
  form: { width: 'half', inputKind: 'text' },
});
