import { describe, expect, it, vi } from 'vitest';
import { applyFieldValidation, REGEX_MAX_INPUT_LENGTH, type FunctionalFieldValidation } from '../index';

describe('declarative rules', () => {
  it.each<[string, unknown, FunctionalFieldValidation | undefined, string | null]>([
    ['no rules', 'x', undefined, null],
    ['minLength', 'ab', { minLength: 3 }, 'Mínimo de 3 caracteres'],
    ['maxLength counts characters, not UTF-16 units', '😀😀', { maxLength: 2 }, null],
    ['maxLength', 'abcd', { maxLength: 3 }, 'Máximo de 3 caracteres'],
    ['regex searches anywhere', 'abc', { regex: 'b' }, null],
    ['anchored regex', 'abc', { regex: '^b$' }, 'Formato inválido'],
    ['regex custom message', 'abc', { regex: '^\\d+$', regexMessage: 'Só números' }, 'Só números'],
    ['regex that does not compile is skipped', 'abc', { regex: '(' }, null],
    ['length before regex', 'a', { minLength: 2, regex: '^\\d$' }, 'Mínimo de 2 caracteres'],
    ['min on the leading number', '9kg', { min: 10 }, 'Valor mínimo: 10'],
    ['no number, no numeric rule', 'kg', { min: 10 }, null],
    ['max on a number', 12.5, { max: 12 }, 'Valor máximo: 12'],
    ['bounds are inclusive', 10, { min: 10, max: 10 }, null],
    ['minItems plural', ['a', 'b'], { minItems: 3 }, 'Selecione pelo menos 3 itens'],
    ['minItems singular on an empty list', [], { minItems: 1 }, 'Selecione pelo menos 1 item'],
    ['maxItems', ['a', 'b'], { maxItems: 1 }, 'Selecione no máximo 1 item'],
    ['lists meet no text rule', ['a'], { minLength: 5 }, null],
    // A blank value is the required flag's business: an optional field may stay empty.
    ['blank text meets no length rule', '', { minLength: 3 }, null],
    ['white space meets no regex', '  ', { regex: '^\\d+$' }, null],
    ['null meets no numeric rule', null, { min: 1 }, null],
  ])('%s', (_case, value, rules, expected) => {
    expect(applyFieldValidation(value, rules)).toBe(expected);
  });

  it('a pathological pattern is not run on very long input, with one warning', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const rules = { regex: '^(a+)+$' };
    // Run on this text the pattern would backtrack for longer than the test may last.
    const hostile = `${'a'.repeat(REGEX_MAX_INPUT_LENGTH)}!`;
    expect(applyFieldValidation(hostile, rules)).toBeNull();
    expect(applyFieldValidation(hostile, rules)).toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(applyFieldValidation('aab', rules)).toBe('Formato inválido');
  });
});
