import type { FieldValidator } from './fieldValidator';

const registry = new Map<string, FieldValidator>();

export function registerFieldValidator(def: FieldValidator): void {
  if (registry.has(def.typeCode)) {
    throw new Error(
      `[functional-runtime] field-validator '${def.typeCode}' já registrado. Colisão de plugin é fail-fast: dois pacotes registraram o mesmo typeCode. Verifique side-effect imports nos consumidores.`,
    );
  }
  registry.set(def.typeCode, def);
}

/** Nothing when no validator has that code: callers skip it. */
export function getFieldValidator(typeCode: string): FieldValidator | undefined {
  return registry.get(typeCode);
}

export function hasFieldValidator(typeCode: string): boolean {
  return registry.has(typeCode);
}

export function listFieldValidators(): string[] {
  return [...registry.keys()];
}
