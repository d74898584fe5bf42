import type { FunctionalFieldDefinition } from '../config/functionalConfig';

/** A field of `type` labelled "Campo", with any further keys. */
export function field(type: string, extra: Partial<FunctionalFieldDefinition> = {}): FunctionalFieldDefinition {
  return { key: 'campo', label: 'Campo', type, ...extra };
}
