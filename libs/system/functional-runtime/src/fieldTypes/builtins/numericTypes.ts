import type { FunctionalFieldDefinition } from '../../config/functionalConfig';
import { formatCurrencyAmount, formatPlainAmount } from '../currency';
import { canonicalNumericText, formatPtBrNumber, readNumeric, readNumericInput } from '../numbers';
import { defaultCurrencyOf } from '../options';
import { isMissing, isNonEmptyText, isRecord, plainText } from '../values';
import { defineFieldType } from './defineFieldType';

const notANumber = (field: FunctionalFieldDefinition) => `${field.label} deve ser um número`;
const notMoney = (field: FunctionalFieldDefinition) => `${field.label} deve ser um valor monetário`;

function numericCheck(value: unknown, field: FunctionalFieldDefinition): string | null {
  return !isMissing(value) && readNumericInput(value) === null ? notANumber(field) : null;
}

function numberDisplay(minFraction: number, maxFraction: number) {
  return (value: unknown): string => {
    if (isMissing(value)) return '';
    const number = readNumericInput(value);
    return number === null ? plainText(value) : formatPtBrNumber(number, minFraction, maxFraction);
  };
}

export const numberType = defineFieldType({
  id: 'number',
  missing: isMissing,
  check: numericCheck,
  formatForDisplay: numberDisplay(0, 3),
  defaultValue: () => '',
  coerce: (value) => (typeof value === 'string' ? (readNumericInput(value) ?? value) : value),
  column: { width: 96, align: 'right', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'number' },
});

/** Decimals stay text so that the back end receives their full precision, in canonical form ("1234.56"). */
export const decimalType = defineFieldType({
  id: 'decimal',
  missing: isMissing,
  check: numericCheck,
  formatForDisplay: numberDisplay(2, 4),
  defaultValue: () => '',
  coerce: (value) => (typeof value === 'string' && !isMissing(value) ? (canonicalNumericText(value) ?? value) : value),
  column: { width: 110, align: 'right', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'decimal' },
});

/** The canonical value of a `currency` field. */
export interface CurrencyValue {
  amount: number | null;
  currency?: string;
}

const rawCurrencyAmount = (value: unknown) => (isRecord(value) ? value.amount : value);

export function readCurrencyAmount(value: unknown): number | null {
  const raw = rawCurrencyAmount(value);
  return isMissing(raw) ? null : readNumeric(raw);
}

function readCurrencyCode(value: unknown, field: FunctionalFieldDefinition): string | undefined {
  if (isRecord(value) && isNonEmptyText(value.currency)) return value.currency;
  return defaultCurrencyOf(field);
}

function amountWithCode(amount: number, code: string): string {
  return formatCurrencyAmount(amount, code) ?? `${code} ${formatPlainAmount(amount)}`;
}

export const currencyType = defineFieldType({
  id: 'currency',
  missing: (value) => readCurrencyAmount(value) === null,
  check: (value, field) =>
    readCurrencyAmount(value) === null && !isMissing(rawCurrencyAmount(value)) ? notMoney(field) : null,
  formatForDisplay(value, field) {
    const amount = readCurrencyAmount(value);
    if (amount === null) return '';
    const code = readCurrencyCode(value, field);
    return code === undefined ? formatPlainAmount(amount) : amountWithCode(amount, code);
  },
  defaultValue: () => null,
  coerce(value, field): unknown {
    if (isMissing(value)) return null;
    const amount = readCurrencyAmount(value);
    if (amount === null) return isMissing(rawCurrencyAmount(value)) ? null : value;
    const code = readCurrencyCode(value, field);
    const canonical: CurrencyValue = code === undefined ? { amount } : { amount, currency: code };
    return canonical;
  },
  column: { width: 140, align: 'right', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'currency' },
  compositeScalar: true,
});

function moneyCurrency(field: FunctionalFieldDefinition, record: Record<string, unknown> | undefined): string {
  if (record) {
    const sibling = record[isNonEmptyText(field.currencyField) ? field.currencyField : 'currency'];
    if (isNonEmptyText(sibling)) return sibling;
  }
  return isNonEmptyText(field.currency) ? field.currency : 'BRL';
}

const readMoney = (value: unknown) => (isMissing(value) ? null : readNumeric(value));

export const moneyType = defineFieldType({
  id: 'money',
  missing: (value) => readMoney(value) === null,
  check: (value, field) => (!isMissing(value) && readMoney(value) === null ? notMoney(field) : null),
  formatForDisplay(value, field, record) {
    const amount = readMoney(value);
    if (amount === null) return '';
    return formatCurrencyAmount(amount, moneyCurrency(field, record)) ?? formatPlainAmount(amount);
  },
  defaultValue: () => null,
  coerce: (value) => (isMissing(value) ? null : (readMoney(value) ?? value)),
  column: { width: 130, align: 'right', sortable: true, filter: 'text' },
  form: { width: 'half', inputKind: 'money' },
});
