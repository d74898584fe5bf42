import { createRegistry } from '@mfe/interface';
import type { FunctionalFieldDefinition } from '../config/functionalConfig';
import type { FieldTypeDefinition } from './fieldType';

const registry = createRegistry<FieldTypeDefinition>({
  duplicate: (id) =>
    `[functional-runtime] field-type '${id}' já registrado. Colisão de plugin é fail-fast: dois pacotes registraram o mesmo id. Verifique side-effect imports em cada consumidor.`,
  unknown: (id, registered) =>
    registered.length === 0
      ? `[functional-runtime] field-type '${id}' não registrado e o registry está VAZIO — verifique se @mfe/functional-runtime está sendo importado antes do consumidor.`
      : `[functional-runtime] field-type '${id}' não registrado. Verifique o campo 'type' no functional-config (typo? plugin de field-type não importado?). Field-types registrados: ${registered.join(', ')}.`,
});

export function registerFieldType(def: FieldTypeDefinition): void {
  registry.register(def.id, def);
}

/** The definition of `id`; an unregistered id fails, never falling back to `string`. */
export function getFieldType(id: string): FieldTypeDefinition {
  return registry.require(id);
}

export function hasFieldType(id: string): boolean {
  return registry.has(id);
}

/** Registered ids in registration order. */
export function listFieldTypes(): string[] {
  return registry.list();
}

/** The single point where form values become their canonical form before submission. */
export function coerceFieldValue(field: FunctionalFieldDefinition, value: unknown): unknown {
  const def = getFieldType(field.type);
  return def.coerce ? def.coerce(value, field) : value;
}
