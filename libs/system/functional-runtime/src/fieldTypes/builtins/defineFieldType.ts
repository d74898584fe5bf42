import type { FunctionalFieldDefinition } from '../../config/functionalConfig';
import type { FieldTypeDefinition } from '../fieldType';

export function requiredMessage(field: FunctionalFieldDefinition): string {
  return `${field.label} é obrigatório`;
}

export interface FieldTypeSpec extends Omit<FieldTypeDefinition, 'validate'> {
  /** When the value fails the required check. */
  missing(value: unknown): boolean;
  /** The type's further check, run after the required check passed. */
  check?(value: unknown, field: FunctionalFieldDefinition): string | null;
}

export function defineFieldType({ missing, check, ...rest }: FieldTypeSpec): FieldTypeDefinition {
  return {
    ...rest,
    validate(value, field) {
      if (field.required === true && missing(value)) return requiredMessage(field);
      return check ? check(value, field) : null;
    },
  };
}
