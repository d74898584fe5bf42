import type { FunctionalFieldDefinition } from '../config/functionalConfig';

export type ColumnAlignHint = 'left' | 'center' | 'right';
export type ColumnFilterHint = 'text' | 'select' | null;
export type FormFieldWidth = 'full' | 'half';

export interface FieldColumnHints {
  width?: number;
  flex?: number;
  align?: ColumnAlignHint;
  sortable?: boolean;
  filter?: ColumnFilterHint;
}

export interface FieldFormHints {
  width?: FormFieldWidth;
  inputKind?: string;
  /** The input reads and writes the controller's selected record itself. */
  controllerBound?: boolean;
}

export interface CrossDomainRefDescriptor {
  /** Name of the field-definition key that names the target domain. */
  domainRefKey: string;
  valueField: string;
  /** Empty text: no default, the field must declare `displayField`. */
  displayField: string;
}

/** How one kind of value is validated, shown, defaulted and canonicalised. */
export interface FieldTypeDefinition {
  id: string;
  /** Null when acceptable, else a message for the user. */
  validate(value: unknown, field: FunctionalFieldDefinition): string | null;
  /** `record` is the row the value belongs to, for types that read a sibling field. */
  formatForDisplay(value: unknown, field: FunctionalFieldDefinition, record?: Record<string, unknown>): string;
  /** A fresh value on every call. */
  defaultValue(): unknown;
  coerce?(value: unknown, field: FunctionalFieldDefinition): unknown;
  column?: FieldColumnHints;
  form?: FieldFormHints;
  crossDomainRef?: CrossDomainRefDescriptor;
  compositeScalar?: boolean;
}
