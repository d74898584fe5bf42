import type { FunctionalFieldDefinition, FunctionalFieldOption } from '../config/functionalConfig';
import { isNonEmptyText } from './values';

function optionsOf(field: FunctionalFieldDefinition): FunctionalFieldOption[] {
  return Array.isArray(field.options) ? field.options : [];
}

const optionValue = (option: FunctionalFieldOption) => (typeof option === 'string' ? option : option.value);

export function getOptionValues(field: FunctionalFieldDefinition): string[] {
  return optionsOf(field).map(optionValue);
}

/** The label of the first option matching `value`; `value` itself when none does. */
export function getOptionLabel(field: FunctionalFieldDefinition, value: string): string {
  for (const option of optionsOf(field)) {
    if (typeof option === 'string') {
      if (option === value) return option;
    } else if (option.value === value) {
      return option.label;
    }
  }
  return value;
}

/** `defaultCurrency` when non-empty, else the first option value, else nothing. */
export function defaultCurrencyOf(field: FunctionalFieldDefinition): string | undefined {
  if (isNonEmptyText(field.defaultCurrency)) return field.defaultCurrency;
  return getOptionValues(field)[0];
}
