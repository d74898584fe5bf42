import type { FunctionalConfig, FunctionalFieldDefinition } from '../config/functionalConfig';
import { getFieldType } from '../fieldTypes/fieldTypeRegistry';
import type { AsyncValidationContext } from './fieldValidator';
import { getFieldValidator } from './fieldValidatorRegistry';
import { applyFieldValidation } from './applyFieldValidation';

export function findField(config: FunctionalConfig | null | undefined, key: string): FunctionalFieldDefinition | undefined {
  return config?.fields.find((field) => field.key === key);
}

const isOptionalBlank = (field: FunctionalFieldDefinition, value: unknown) =>
  field.required !== true &&
  (value === undefined || value === null || (typeof value === 'string' && value.trim() === ''));

/**
 * The synchronous chain for one value of field `key`; the first message wins:
 * the field type, the field's pure `validator`, the declarative rules, then
 * each registered entry of `validators` in order. Unregistered validator codes
 * are skipped. A blank value (absent, null or white space) of an optional
 * field is judged by its type alone: whether a field may stay empty is its
 * `required` flag's decision, so an optional e-mail or CPF may be left empty.
 */
export function validateFieldValue(config: FunctionalConfig | null | undefined, key: string, value: unknown): string | null {
  const field = findField(config, key);
  if (!field) return null;

  const typeMessage = getFieldType(field.type).validate(value, field);
  if (typeMessage) return typeMessage;
  if (isOptionalBlank(field, value)) return null;

  if (field.validator) {
    const message = getFieldValidator(field.validator)?.validate(value) ?? null;
    if (message) return message;
  }

  const ruleMessage = applyFieldValidation(value, field.validate);
  if (ruleMessage) return ruleMessage;

  for (const spec of field.validators ?? []) {
    const message = getFieldValidator(spec.type)?.validate(value, spec) ?? null;
    if (message) return message;
  }
  return null;
}

/** Each entry of `validators` with an asynchronous check, awaited in order; the first message wins. */
export async function validateFieldValueAsync(
  config: FunctionalConfig | null | undefined,
  key: string,
  value: unknown,
  ctx: AsyncValidationContext,
): Promise<string | null> {
  const field = findField(config, key);
  if (!field?.validators || isOptionalBlank(field, value)) return null;
  for (const spec of field.validators) {
    const validator = getFieldValidator(spec.type);
    if (!validator?.validateAsync) continue;
    const message = await validator.validateAsync(value, ctx, spec);
    if (message) return message;
  }
  return null;
}
