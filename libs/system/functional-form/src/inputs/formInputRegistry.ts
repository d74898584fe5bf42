import type { FunctionalFieldDefinition } from '@mfe/functional-runtime';
import type { PlatformStyle } from '@mfe/interface';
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

const inputs = new Map<string, FormInputDefinition>();

export function registerFormInput(def: FormInputDefinition): void {
  if (inputs.has(def.kind)) {
    throw new Error(
      `[functional-form] form-input '${def.kind}' já registrado. Colisão de plugin é fail-fast: dois pacotes registraram o mesmo kind. Verifique side-effect imports nos consumidores.`,
    );
  }
  inputs.set(def.kind, def);
}

export function getFormInput(kind: string): FormInputDefinition {
  const def = inputs.get(kind);
  if (!def) {
    throw new Error(
      `[functional-form] form-input '${kind}' não registrado. Importe o plugin correspondente (ou registre um novo) antes de renderizar campos desse tipo.`,
    );
  }
  return def;
}

export function hasFormInput(kind: string): boolean {
  return inputs.has(kind);
}

export function listFormInputs(): string[] {
  return [...inputs.keys()];
}
