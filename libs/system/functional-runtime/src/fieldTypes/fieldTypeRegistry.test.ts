import { describe, expect, it, vi } from 'vitest';
import {
  coerceFieldValue,
  defaultCurrencyOf,
  getFieldType,
  getOptionLabel,
  getOptionValues,
  hasFieldType,
  listFieldTypes,
  registerFieldType,
} from '../index';
import { field } from '../test-support/fields';

describe('field-type registry', () => {
  it('registers the 26 built-ins in their documented order', () => {
    expect(listFieldTypes()).toEqual([
      'string', 'email', 'phone', 'number', 'decimal', 'currency', 'money', 'date', 'datetime', 'boolean',
      'enum', 'text', 'richtext', 'object', 'array', 'select', 'select-from-flow', 'reference', 'multiselect',
      'embedded-array', 'embedded-collection', 'embedded-asset-collection', 'asset-picker', 'asset',
      'string-array', 'secret',
    ]);
  });

  it('an unknown id fails listing every registered id, never falling back to string', () => {
    expect(hasFieldType('strng')).toBe(false);
    expect(() => getFieldType('strng')).toThrow(
      `[functional-runtime] field-type 'strng' não registrado. Verifique o campo 'type' no functional-config (typo? plugin de field-type não importado?). Field-types registrados: string, email, phone, number, decimal, currency, money, date, datetime, boolean, enum,`,
    );
    expect(() => getFieldType('strng')).toThrow(/, string-array, secret\.$/);
    expect(() => coerceFieldValue(field('strng'), 'x')).toThrow("field-type 'strng' não registrado");
  });

  it('a second registration of an id is a plugin collision', () => {
    expect(() => registerFieldType({ ...getFieldType('string') })).toThrow(
      "[functional-runtime] field-type 'string' já registrado. Colisão de plugin é fail-fast: dois pacotes registraram o mesmo id. Verifique side-effect imports em cada consumidor.",
    );
  });

  it('a plugin type is served once registered, and coercion goes through it', () => {
    registerFieldType({
      id: 'test-upper',
      validate: () => null,
      formatForDisplay: String,
      defaultValue: () => '',
      coerce: (value) => String(value).toUpperCase(),
    });
    expect(coerceFieldValue(field('test-upper'), 'abc')).toBe('ABC');
    expect(coerceFieldValue(field('decimal'), '25000')).toBe('25000');
  });

  it('says the registry is empty when the library was never loaded', async () => {
    vi.resetModules();
    const bare = await import('./fieldTypeRegistry');
    expect(() => bare.getFieldType('string')).toThrow(
      "[functional-runtime] field-type 'string' não registrado e o registry está VAZIO — verifique se @mfe/functional-runtime está sendo importado antes do consumidor.",
    );
  });
});

describe('option helpers', () => {
  const mixed = field('currency', { options: ['code', { value: 'BRL', label: 'Real (R$)' }] });

  it('read plain strings and records alike', () => {
    expect(getOptionValues(mixed)).toEqual(['code', 'BRL']);
    expect(getOptionValues(field('enum'))).toEqual([]);
  });

  it.each([
    ['code', 'code'],
    ['BRL', 'Real (R$)'],
    ['USD', 'USD'],
  ])('label of %s is %s', (value, label) => {
    expect(getOptionLabel(mixed, value)).toBe(label);
  });

  it.each([
    ['a non-empty defaultCurrency', field('currency', { defaultCurrency: 'EUR', options: ['USD'] }), 'EUR'],
    ['the first option otherwise', field('currency', { defaultCurrency: '', options: ['USD', 'BRL'] }), 'USD'],
    ['nothing without options', field('currency'), undefined],
  ])('default currency: %s', (_case, def, expected) => {
    expect(defaultCurrencyOf(def)).toBe(expected);
  });
});
