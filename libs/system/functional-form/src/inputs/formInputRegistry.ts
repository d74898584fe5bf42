import type { FunctionalFieldDefinition } from '@mfe/functional-runtime';
import { createRegistry, type PlatformStyle } from '@mfe/interface';
import type { ReactNode } from 'react';

export type FormInputMode = 'text' | 'numeric' | 'decimal' | 'email' | 'tel' | 'url' | 'search' | 'none';

export interface FormInputOptionItem {
  value: string;
  label: string;
}

/** What every input receives. */
export interface FormInputContext {
  fieldKey: string;
  field?: FunctionalFieldDefinition | undefined;
  options?: string[];
  optionItems?: FormInputOptionItem[];
  value: unknown;
  onChange(value: unknown): void;
  inputStyle: PlatformStyle;
  inputMode?: FormInputMode;
}

export interface FormInputDefinition {
  kind: string;
  render(ctx: FormInputContext): ReactNode;
}

const inputs = createRegistry<FormInputDefinition>({
  duplicate: (kind) =>
    `[functional-form] form-input '${kind}' já registrado. Colisão de plugin é fail-fast: dois pacotes registraram o mesmo kind. Verifique side-effect imports nos consumidores.`,
  unknown: (kind) =>
    `[functional-form] form-input '${kind}' não registrado. Importe o plugin correspondente (ou registre um novo) antes de renderizar campos desse tipo.`,
});

export function registerFormInput(def: FormInputDefinition): void {
  inputs.register(def.kind, def);
}

export function getFormInput(kind: string): FormInputDefinition {
  return inputs.require(kind);
}

export function hasFormInput(kind: string): boolean {
  return inputs.has(kind);
}

export function listFormInputs(): string[] {
  return inputs.list();
}
