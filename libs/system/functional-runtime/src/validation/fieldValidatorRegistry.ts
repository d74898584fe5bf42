import { createRegistry } from '@mfe/interface';
import type { FieldValidator } from './fieldValidator';

const registry = createRegistry<FieldValidator>({
  duplicate: (typeCode) =>
    `[functional-runtime] field-validator '${typeCode}' já registrado. Colisão de plugin é fail-fast: dois pacotes registraram o mesmo typeCode. Verifique side-effect imports nos consumidores.`,
});

export function registerFieldValidator(def: FieldValidator): void {
  registry.register(def.typeCode, def);
}

/** Nothing when no validator has that code: callers skip it. */
export function getFieldValidator(typeCode: string): FieldValidator | undefined {
  return registry.get(typeCode);
}

export function hasFieldValidator(typeCode: string): boolean {
  return registry.has(typeCode);
}

export function listFieldValidators(): string[] {
  return registry.list();
}
