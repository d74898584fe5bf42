/** The functional configuration document: one business domain's fields, operations and caching. */

export type FunctionalOperationMethod = 'DELETE' | 'GET' | 'PATCH' | 'POST' | 'PUT';

export const FUNCTIONAL_OPERATION_METHODS: readonly FunctionalOperationMethod[] = [
  'GET',
  'POST',
  'PATCH',
  'PUT',
  'DELETE',
];

/** A plain string is both value and label. */
export type FunctionalFieldOption = string | { value: string; label: string; [extra: string]: unknown };

export interface FunctionalFieldValidation {
  regex?: string;
  regexMessage?: string;
  min?: number;
  max?: number;
  minLength?: number;
  maxLength?: number;
  minItems?: number;
  maxItems?: number;
  [extra: string]: unknown;
}

/** One predicate; when both are present `equals` decides. */
export interface FunctionalFieldVisibleIf {
  key: string;
  equals?: unknown;
  notEquals?: unknown;
  [extra: string]: unknown;
}

export interface FunctionalFieldValidatorSpec {
  type: string;
  message?: string;
  /** "reserved" */
  words?: string[];
  /** "uniqueness" */
  operationId?: string;
  [param: string]: unknown;
}

export interface FunctionalFieldSubmitTarget {
  container: string;
  typeCode?: string;
  [extra: string]: unknown;
}

export interface FunctionalFieldEmbeddedArrayOperations {
  add?: string;
  update?: string;
  remove?: string;
  [extra: string]: unknown;
}

export interface FunctionalFieldDefinition {
  key: string;
  label: string;
  /** Field-type id, checked against the field-type registry where it is first used. */
  type: string;
  /** JSONPath reading the value from the entity instead of `row[key]`. */
  path?: string;
  required?: boolean;
  options?: FunctionalFieldOption[];
  indexed?: boolean;
  unique?: boolean;
  scopeBy?: string[];
  searchable?: boolean;
  validate?: FunctionalFieldValidation;
  visibleIf?: FunctionalFieldVisibleIf | undefined;
  group?: string;
  validator?: string;
  validators?: FunctionalFieldValidatorSpec[];
  submitAs?: FunctionalFieldSubmitTarget;
  default?: unknown;
  /** Type-specific keys (`defaultCurrency`, `currencyField`, `subFields`, …) and any other extension. */
  [extra: string]: unknown;
}

export interface FunctionalOperation {
  method: FunctionalOperationMethod;
  /** Relative to the service's base URL; dynamic parts are written `:name`. */
  path: string;
  pathParams?: string[];
  /** URL parameter name → name of the call parameter that supplies it. */
  queryParams?: Record<string, string>;
  serviceId?: string;
  defaultParams?: Record<string, unknown>;
  label?: string;
  successMessage?: string;
  successRedirect?: string;
  intent?: string;
  targetState?: string;
  availableInStates?: string[];
  visibleWhen?: FunctionalFieldVisibleIf;
  [extra: string]: unknown;
}

export interface FunctionalCacheSettings {
  strategy: string;
  ttlSeconds?: number;
  key?: string;
  [extra: string]: unknown;
}

export interface FunctionalCacheableEntry {
  collection: string;
  key: string;
  scope: string;
  invalidateOn: string[];
  offlineFallback: string;
  [extra: string]: unknown;
}

export interface FunctionalConfig {
  domain: string;
  displayName: string;
  serviceId: string;
  primaryKey: string;
  fields: FunctionalFieldDefinition[];
  operations: Record<string, FunctionalOperation>;
  cache?: FunctionalCacheSettings;
  cacheable?: FunctionalCacheableEntry[];
  offline?: { supported: boolean; [extra: string]: unknown };
  [extra: string]: unknown;
}

// Definition catalogs: arrays of type-code entries of one kind.

export type PartyType = 'person' | 'organization';

export interface DefinitionEntryBase {
  typeCode: string;
  label: string;
  appliesTo?: PartyType[];
  [extra: string]: unknown;
}

export interface NestedFieldDefinition {
  key: string;
  label: string;
  type: 'string' | 'number' | 'boolean';
  required?: boolean;
  default?: string | number | boolean;
  validator?: string;
  [extra: string]: unknown;
}

export interface ContactTypeDefinition extends DefinitionEntryBase {
  validator?: string;
  shape?: 'scalar' | 'object';
  fields?: NestedFieldDefinition[];
}

export interface DocumentTypeDefinition extends DefinitionEntryBase {
  validator?: string;
}

export interface AttributeValueSchema {
  type: 'string' | 'number' | 'boolean' | 'date';
  format?: 'date' | 'email' | 'uri';
  pattern?: string;
  enum?: string[];
  [extra: string]: unknown;
}

export interface AttributeTypeDefinition extends DefinitionEntryBase {
  valueSchema?: AttributeValueSchema;
}

export type ProfileTypeDefinition = DefinitionEntryBase;

export interface RelationshipTypeDefinition {
  typeCode: string;
  label: string;
  fromProfile: string;
  toProfile: string;
  [extra: string]: unknown;
}
