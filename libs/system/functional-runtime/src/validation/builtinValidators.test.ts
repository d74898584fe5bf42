import { describe, expect, it } from 'vitest';
import { getFieldValidator, hasFieldValidator, listFieldValidators, registerFieldValidator } from '../index';

const email = getFieldValidator('email')!;
const reserved = getFieldValidator('reserved')!;
const uniqueness = getFieldValidator('uniqueness')!;

describe('validator registry', () => {
  it('holds the built-ins in order and answers nothing for unknown codes', () => {
    expect(listFieldValidators().slice(0, 3)).toEqual(['email', 'reserved', 'uniqueness']);
    expect(getFieldValidator('cpf')).toBeUndefined();
    expect(hasFieldValidator('cpf')).toBe(false);
  });

  it('a second registration of a code is a collision', () => {
    expect(() => registerFieldValidator({ typeCode: 'email', validate: () => null })).toThrow(
      "[functional-runtime] field-validator 'email' já registrado. Colisão de plugin é fail-fast: dois pacotes registraram o mesmo typeCode. Verifique side-effect imports nos consumidores.",
    );
  });
});

describe('"email"', () => {
  it.each([
    [null, 'E-mail é obrigatório'],
    ['   ', 'E-mail é obrigatório'],
    [' Ana.Souza@Padaria.com.BR ', null],
    ['ana@padaria', 'E-mail inválido'],
    ['ana@padaria.c', 'E-mail inválido'],
    ['ana souza@x.com', 'E-mail inválido'],
  ])('%j → %j', (value, expected) => {
    expect(email.validate(value)).toBe(expected);
  });

  it('sanitises to trimmed lower case and hints the e-mail keyboard', () => {
    expect(email.sanitize?.(' Ana@X.COM ')).toBe('ana@x.com');
    expect(email.sanitize?.(null)).toBe('');
    expect(email.inputMode).toBe('email');
  });
});

describe('"reserved"', () => {
  const params = { type: 'reserved', words: ['www', null as unknown as string, 'admin'] };
  it.each([
    [' Admin ', params, 'Esse valor é reservado'],
    ['administrador', params, null],
    ['www', { ...params, message: 'Nome reservado' }, 'Nome reservado'],
    ['www', { type: 'reserved', words: [] }, null],
    ['', params, null],
    [null, params, null],
  ])('%j', (value, spec, expected) => {
    expect(reserved.validate(value, spec)).toBe(expected);
  });
});

describe('"uniqueness"', () => {
  const spec = { type: 'uniqueness', operationId: 'checkSubdomain' };
  const answering = (answer: unknown) => ({
    calls: [] as Array<[string, Record<string, unknown>]>,
    callOperation(operationId: string, args: Record<string, unknown>) {
      this.calls.push([operationId, args]);
      return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
    },
  });

  it.each([
    ['available true', { available: true }, null],
    ['count 0', { count: 0 }, null],
    ['an empty record', {}, null],
    ['null', null, null],
    ['a failed call', new Error('offline'), null],
    ['available false', { available: false, count: 0 }, 'Esse valor já está em uso'],
    ['count 2', { count: 2 }, 'Esse valor já está em uso'],
  ])('%s', async (_case, answer, expected) => {
    expect(await uniqueness.validateAsync!(' loja ', answering(answer), spec)).toBe(expected);
  });

  it('sends the trimmed value and uses the custom message', async () => {
    const ctx = answering({ available: false });
    expect(await uniqueness.validateAsync!(' loja ', ctx, { ...spec, message: 'Subdomínio já em uso' })).toBe('Subdomínio já em uso');
    expect(ctx.calls).toEqual([['checkSubdomain', { value: 'loja' }]]);
  });

  it('does not call without a value or an operation', async () => {
    const ctx = answering({ available: false });
    expect(await uniqueness.validateAsync!('  ', ctx, spec)).toBeNull();
    expect(await uniqueness.validateAsync!('x', ctx, { type: 'uniqueness' })).toBeNull();
    expect(ctx.calls).toEqual([]);
    expect(uniqueness.validate('x', spec)).toBeNull();
  });
});
