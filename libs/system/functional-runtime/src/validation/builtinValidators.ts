import { isNonEmptyText, isRecord, plainText } from '../fieldTypes/values';
import type { FieldValidator } from './fieldValidator';
import { registerFieldValidator } from './fieldValidatorRegistry';

const EMAIL_PATTERN = /^[A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,}$/;

const normalised = (value: unknown) => plainText(value).trim().toLowerCase();

export const emailValidator: FieldValidator = {
  typeCode: 'email',
  inputMode: 'email',
  applyMask: (raw) => raw,
  sanitize: (value) => (value === undefined || value === null ? '' : normalised(value)),
  validate(value) {
    if (value === undefined || value === null || plainText(value).trim() === '') return 'E-mail é obrigatório';
    return EMAIL_PATTERN.test(normalised(value)) ? null : 'E-mail inválido';
  },
};

export const reservedValidator: FieldValidator = {
  typeCode: 'reserved',
  validate(value, params) {
    if (value === undefined || value === null) return null;
    const text = normalised(value);
    if (text === '') return null;
    const words = params?.words;
    if (!Array.isArray(words) || words.length === 0) return null;
    const hit = words.some((word: unknown) => word !== undefined && word !== null && normalised(word) === text);
    if (!hit) return null;
    return isNonEmptyText(params?.message) ? params.message : 'Esse valor é reservado';
  },
};

/** The back end checks again on submission and is the source of truth, so a failed call passes. */
export const uniquenessValidator: FieldValidator = {
  typeCode: 'uniqueness',
  validate: () => null,
  async validateAsync(value, ctx, params) {
    if (value === undefined || value === null) return null;
    const text = plainText(value).trim();
    if (text === '') return null;
    const operationId = params?.operationId;
    if (!isNonEmptyText(operationId)) return null;
    let answer: unknown;
    try {
      answer = await ctx.callOperation(operationId, { value: text });
    } catch {
      return null;
    }
    const record = isRecord(answer) ? answer : {};
    const available = typeof record.available === 'boolean' ? record.available : (record.count ?? 0) === 0;
    if (available) return null;
    return isNonEmptyText(params?.message) ? params.message : 'Esse valor já está em uso';
  },
};

for (const def of [emailValidator, reservedValidator, uniquenessValidator]) registerFieldValidator(def);
