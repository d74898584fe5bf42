import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FunctionalConfig, FunctionalFieldDefinition } from '../config/functionalConfig';
import {
  createDebouncedFieldValidation,
  registerFieldValidator,
  validateFieldValue,
  validateFieldValueAsync,
  type AsyncValidationContext,
} from '../index';

const config = (...fields: FunctionalFieldDefinition[]): FunctionalConfig => ({
  domain: 'customer',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields,
  operations: {},
});

registerFieldValidator({
  typeCode: 'test-digits',
  validate: (value) => (/^\d*$/.test(String(value ?? '')) ? null : 'Só dígitos'),
});
registerFieldValidator({
  typeCode: 'test-async',
  validate: () => null,
  async validateAsync(value, ctx, params) {
    const answer = (await ctx.callOperation(String(params?.operationId), { value })) as { taken?: boolean } | null;
    return answer?.taken ? String(params?.message) : null;
  },
});

describe('synchronous chain', () => {
  const code: FunctionalFieldDefinition = {
    key: 'code',
    label: 'Código',
    type: 'string',
    required: true,
    validator: 'test-digits',
    validate: { minLength: 3 },
    validators: [
      { type: 'not-registered' },
      { type: 'reserved', words: ['000'], message: 'Código reservado' },
      { type: 'reserved', words: ['1234'], message: 'nunca chega' },
    ],
  };
  const email: FunctionalFieldDefinition = { key: 'email', label: 'E-mail', type: 'email', validator: 'email', validate: { minLength: 6 } };
  const requiredEmail: FunctionalFieldDefinition = { ...email, key: 'email2', type: 'string', required: true };
  const contact: FunctionalFieldDefinition = { key: 'contact', label: 'Contato', type: 'string', validator: 'email' };
  const optionalCode: FunctionalFieldDefinition = {
    key: 'optionalCode',
    label: 'Código opcional',
    type: 'string',
    validators: [{ type: 'test-digits' }],
  };
  const cfg = config(code, email, requiredEmail, contact, optionalCode);

  it.each([
    ['type first', 'code', '', 'Código é obrigatório'],
    ['pure validator second', 'code', '12a', 'Só dígitos'],
    ['declarative rules third', 'code', '12', 'Mínimo de 3 caracteres'],
    ['parametric chain last, unknown types skipped, first error wins', 'code', '000', 'Código reservado'],
    ['valid', 'code', '123', null],
    ['type check before the stricter validator', 'email', 'a@b', 'E-mail inválido'],
    ['the stricter validator after the type', 'email', 'a@b.c', 'E-mail inválido'],
    ['an optional e-mail may be left blank', 'email', '', null],
    ['an optional text with the e-mail validator may be left as white space', 'contact', '  ', null],
    ['the e-mail validator still judges what is typed', 'contact', 'ana@', 'E-mail inválido'],
    ['an optional blank value meets no parametric validator either', 'optionalCode', ' ', null],
    ['a required one does, after the type', 'code', '  ', 'Código é obrigatório'],
    ['a required blank e-mail says it is required', 'email2', ' ', 'E-mail é obrigatório'],
    ['unknown key', 'nope', 'x', null],
  ])('%s', (_case, key, value, expected) => {
    expect(validateFieldValue(cfg, key, value)).toBe(expected);
  });

  it('is valid without configuration', () => {
    expect(validateFieldValue(null, 'code', '')).toBeNull();
  });

  it('an unregistered type fails loudly', () => {
    expect(() => validateFieldValue(config({ key: 'x', label: 'X', type: 'nope' }), 'x', 1)).toThrow("field-type 'nope' não registrado");
  });
});

describe('asynchronous chain', () => {
  const slug: FunctionalFieldDefinition = {
    key: 'slug',
    label: 'Slug',
    type: 'string',
    validators: [
      { type: 'reserved', words: ['x'] },
      { type: 'test-async', operationId: 'first', message: 'primeiro' },
      { type: 'test-async', operationId: 'second', message: 'segundo' },
    ],
  };
  const cfg = config(slug, { key: 'plain', label: 'P', type: 'string' });

  it('awaits the asynchronous validators in order; the first message wins', async () => {
    const calls: string[] = [];
    const ctx: AsyncValidationContext = {
      async callOperation(operationId) {
        calls.push(operationId);
        return { taken: operationId === 'second' };
      },
    };
    expect(await validateFieldValueAsync(cfg, 'slug', 'loja', ctx)).toBe('segundo');
    expect(calls).toEqual(['first', 'second']);
  });

  it('is valid without field or validators', async () => {
    const ctx: AsyncValidationContext = { callOperation: vi.fn() };
    expect(await validateFieldValueAsync(cfg, 'plain', 'x', ctx)).toBeNull();
    expect(await validateFieldValueAsync(null, 'slug', 'x', ctx)).toBeNull();
    expect(await validateFieldValueAsync(cfg, 'slug', '  ', ctx)).toBeNull();
    expect(ctx.callOperation).not.toHaveBeenCalled();
  });
});

describe('debounced asynchronous validation', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  function deferredCheck() {
    const started: Array<{ value: unknown; answer: (message: string | null) => void }> = [];
    const check = (_key: string, value: unknown) =>
      new Promise<string | null>((resolve) => started.push({ value, answer: resolve }));
    return { started, check };
  }

  it('checks only once typing pauses', async () => {
    vi.useFakeTimers();
    const { started, check } = deferredCheck();
    const validation = createDebouncedFieldValidation(check, 300);
    const first = validation.request('slug', 'l');
    vi.advanceTimersByTime(200);
    const second = validation.request('slug', 'lo');
    vi.advanceTimersByTime(299);
    expect(started).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(started.map((s) => s.value)).toEqual(['lo']);
    started[0]!.answer('em uso');
    await expect(first).resolves.toEqual({ status: 'superseded' });
    await expect(second).resolves.toEqual({ status: 'checked', message: 'em uso' });
  });

  it('drops an answer that a newer value has overtaken, even when it lands last', async () => {
    vi.useFakeTimers();
    const { started, check } = deferredCheck();
    const validation = createDebouncedFieldValidation(check, 10);
    const older = validation.request('slug', 'loja');
    vi.advanceTimersByTime(10);
    const newer = validation.request('slug', 'loja2');
    vi.advanceTimersByTime(10);
    started[1]!.answer(null);
    started[0]!.answer('em uso');
    await expect(older).resolves.toEqual({ status: 'superseded' });
    await expect(newer).resolves.toEqual({ status: 'checked', message: null });
  });

  it('keeps fields apart, and cancel settles what is pending', async () => {
    vi.useFakeTimers();
    const { started, check } = deferredCheck();
    const validation = createDebouncedFieldValidation(check, 10);
    const slug = validation.request('slug', 'a');
    const name = validation.request('name', 'b');
    vi.advanceTimersByTime(10);
    expect(started).toHaveLength(2);
    validation.cancel('slug');
    started[0]!.answer('x');
    started[1]!.answer('y');
    await expect(slug).resolves.toEqual({ status: 'superseded' });
    await expect(name).resolves.toEqual({ status: 'checked', message: 'y' });
  });
});
