import type { FunctionalFieldValidatorSpec } from '../config/functionalConfig';

export type FieldInputMode = 'text' | 'numeric' | 'tel' | 'email' | 'decimal' | 'url' | 'search' | 'none';

/** The whole validator spec, with its `message` and any further parameters. */
export type FieldValidatorParams = Partial<FunctionalFieldValidatorSpec> & { [param: string]: unknown };

export interface AsyncValidationContext {
  /** Runs an operation of the configuration with `args` and yields its parsed answer (null when there is none). */
  callOperation(operationId: string, args: Record<string, unknown>): Promise<unknown>;
}

/** A plugin that knows one logical kind of value. */
export interface FieldValidator {
  typeCode: string;
  /** Idempotent on masked text. */
  applyMask?(rawValue: string): string;
  validate(value: unknown, params?: FieldValidatorParams): string | null;
  validateAsync?(value: unknown, ctx: AsyncValidationContext, params?: FieldValidatorParams): Promise<string | null>;
  sanitize?(value: unknown): string;
  inputMode?: FieldInputMode;
}
