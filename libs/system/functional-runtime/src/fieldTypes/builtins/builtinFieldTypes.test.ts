import { describe, expect, it } from 'vitest';
import type { FunctionalFieldDefinition } from '../../config/functionalConfig';
import { coerceFieldValue, getFieldType, registerFieldValidator } from '../../index';
import { field } from '../../test-support/fields';

const NBSP = '\u00a0';
const validate = (def: FunctionalFieldDefinition, value: unknown) => getFieldType(def.type).validate(value, def);
const display = (def: FunctionalFieldDefinition, value: unknown, record?: Record<string, unknown>) =>
  getFieldType(def.type).formatForDisplay(value, def, record);
const required = (type: string, extra: Partial<FunctionalFieldDefinition> = {}) =>
  field(type, { required: true, ...extra });
const withOptions = (type: string, options: FunctionalFieldDefinition['options']) => field(type, options === undefined ? {} : { options });

describe('validation of the built-in types', () => {
  const OBRIGATORIO = 'Campo é obrigatório';
  it.each<[string, FunctionalFieldDefinition, unknown, string | null]>([
    ['string: white space is blank', required('string'), '   ', OBRIGATORIO],
    ['string: 0 is a value', required('string'), 0, null],
    ['email: 0 counts as empty', required('email'), 0, OBRIGATORIO],
    ['email: malformed', field('email'), 'ana@x', 'E-mail inválido'],
    ['email: well formed', field('email'), 'ana@x.com', null],
    ['email: optional and empty', field('email'), '', null],
    ['phone: 7 digits', field('phone'), '(11) 234-56', 'Telefone inválido'],
    ['phone: 8 digits with mask', field('phone'), '(11) 2345-67', null],
    ['number: a Brazilian decimal comma', field('number'), '12,5', null],
    ['number: Brazilian thousands dots and comma', field('number'), '1.234,56', null],
    ['number: dots not grouped by three are refused', field('number'), '1.23,5', 'Campo deve ser um número'],
    ['number: two commas are refused', field('number'), '1,2,3', 'Campo deve ser um número'],
    ['decimal: "12,50" is a number', field('decimal'), '12,50', null],
    ['number: numeric text', field('number'), ' -12.5e2 ', null],
    ['number: exponent overflow is refused', field('number'), '1e400', 'Campo deve ser um número'],
    ['number: hex is refused', field('number'), '0x10', 'Campo deve ser um número'],
    ['number: Infinity is refused', field('number'), 'Infinity', 'Campo deve ser um número'],
    ['number: bare fraction is refused', field('number'), '.5', 'Campo deve ser um número'],
    ['number: NaN is not numeric', field('number'), Number.NaN, 'Campo deve ser um número'],
    ['number: required and missing', required('number'), '', OBRIGATORIO],
    ['number: required, 0 is present', required('number'), 0, null],
    ['decimal: same rule as number', field('decimal'), 'abc', 'Campo deve ser um número'],
    ['currency: record with missing amount is no value', field('currency'), { amount: '', currency: 'BRL' }, null],
    ['currency: required and no amount', required('currency'), { amount: null, currency: 'BRL' }, OBRIGATORIO],
    ['currency: non-numeric amount', field('currency'), { amount: 'doze', currency: 'BRL' }, 'Campo deve ser um valor monetário'],
    ['currency: non-numeric text', field('currency'), '12,50', 'Campo deve ser um valor monetário'],
    ['currency: numeric text amount', field('currency'), { amount: '12.50' }, null],
    ['money: non-numeric', field('money'), 'R$ 10', 'Campo deve ser um valor monetário'],
    ['money: required and missing', required('money'), null, OBRIGATORIO],
    ['date: ISO calendar date', field('date'), '2024-03-05', null],
    ['date: 30 February', field('date'), '2024-02-30', 'Campo — data inválida'],
    ['date: 29 February of a leap year', field('date'), '2024-02-29', null],
    ['date: 29 February of a common year', field('date'), '2023-02-29', 'Campo — data inválida'],
    ['date: month 13', field('date'), '2024-13-01', 'Campo — data inválida'],
    ['date: Brazilian text form', field('date'), '05/03/2024', 'Campo — data inválida'],
    ['datetime: hour 24', field('datetime'), '2024-03-05T24:00', 'Campo — data/hora inválida'],
    ['datetime: offset and fraction', field('datetime'), '2024-03-05T14:07:09.123-03:00', null],
    ['datetime: required and false', required('datetime'), false, OBRIGATORIO],
    ['boolean: required, false passes', required('boolean'), false, null],
    ['boolean: required, null passes', required('boolean'), null, null],
    ['boolean: required, absent fails', required('boolean'), undefined, OBRIGATORIO],
    ['enum: number matches option text', withOptions('enum', ['12', '13']), 12, null],
    ['enum: not an option', withOptions('enum', ['a', { value: 'b', label: 'Bê' }]), 'Bê', 'Campo — valor inválido'],
    ['enum: no options accept anything', field('enum'), 'qualquer', null],
    ['enum: required, 0 counts as empty', required('enum'), 0, OBRIGATORIO],
    ['select: required, 0 is present', required('select', { options: ['0'] }), 0, null],
    ['multiselect: stray item named', withOptions('multiselect', ['a', 'b']), ['a', 'z', 'y'], 'Campo — valor inválido: z'],
    ['multiselect: required and empty text', required('multiselect'), '', OBRIGATORIO],
    ['string-array: required, one text is one item', required('string-array'), 'email', null],
    ['text: required blank', required('text'), ' \n', OBRIGATORIO],
    ['object: required, empty record is present', required('object'), {}, null],
    ['array: required, not a list', required('array'), { a: 1 }, OBRIGATORIO],
    ['embedded-collection: required, empty list', required('embedded-collection'), [], OBRIGATORIO],
    ['secret: required blank', required('secret'), '', OBRIGATORIO],
  ])('%s', (_case, def, value, expected) => {
    expect(validate(def, value)).toBe(expected);
  });
});

describe('display text of the built-in types', () => {
  const longText = 'x'.repeat(100);
  it.each<[string, FunctionalFieldDefinition, unknown, string]>([
    ['string: null', field('string'), null, ''],
    ['string: number as plain text', field('string'), 1234.5, '1234.5'],
    ['number: grouping and fraction', field('number'), 1234.5, '1.234,5'],
    ['number: at most 3 fraction digits', field('number'), 1234.5678, '1.234,568'],
    ['number: half away from zero on the shortest form', field('number'), 1.0005, '1,001'],
    ['number: negative half away from zero', field('number'), -2.0005, '-2,001'],
    ['number: no negative zero', field('number'), -0.0001, '0'],
    ['number: numeric text', field('number'), '1000000', '1.000.000'],
    ['number: non-numeric shown unchanged', field('number'), '12,5x', '12,5x'],
    ['decimal: typed with a comma, shown in pt-BR', field('decimal'), '1234,5', '1.234,50'],
    ['decimal: at least 2 digits', field('decimal'), 12.3, '12,30'],
    ['decimal: at most 4 digits', field('decimal'), 1.23456, '1,2346'],
    ['decimal: text keeps its precision on screen', field('decimal'), '12345.6789', '12.345,6789'],
    ['currency: record', field('currency'), { amount: 1234.5, currency: 'BRL' }, `R$${NBSP}1.234,50`],
    ['currency: bare number, first option', withOptions('currency', ['USD', 'BRL']), 1234.5, `US$${NBSP}1.234,50`],
    ['currency: no currency at all', field('currency'), 1234.5, '1.234,50'],
    ['currency: euro', field('currency'), { amount: 1234.56, currency: 'EUR' }, `€${NBSP}1.234,56`],
    ['currency: negative', field('currency'), { amount: -1234.5, currency: 'BRL' }, `-R$${NBSP}1.234,50`],
    ['currency: code without symbol', field('currency'), { amount: 1234.567, currency: 'ABC' }, `ABC${NBSP}1.234,57`],
    ['currency: yen has no minor digits', field('currency'), { amount: 1234.5, currency: 'JPY' }, `JP¥${NBSP}1.235`],
    ['currency: code not well formed', field('currency'), { amount: 1234.56, currency: 'XY' }, 'XY 1.234,56'],
    ['currency: record without amount', field('currency'), { currency: 'BRL' }, ''],
    ['money: static default BRL', field('money'), 1500, `R$${NBSP}1.500,00`],
    ['money: field currency', field('money', { currency: 'EUR' }), '1500', `€${NBSP}1.500,00`],
    ['money: ill-formed code shows the amount only', field('money', { currency: 'REAL' }), 1500, '1.500,00'],
    ['boolean: true text', field('boolean'), 'true', 'Sim'],
    ['boolean: false', field('boolean'), false, 'Não'],
    ['boolean: other', field('boolean'), 1, ''],
    ['enum: option label of the value text', withOptions('enum', [{ value: '1', label: 'Ativo' }]), 1, 'Ativo'],
    ['multiselect: labels joined', withOptions('multiselect', [{ value: 'a', label: 'Alfa' }, 'b']), ['a', 'b', 'c'], 'Alfa, b, c'],
    ['string-array: raw codes without options', field('string-array'), ['email', 'phone'], 'email, phone'],
    ['text: cut at 80 characters', field('text'), longText, `${'x'.repeat(80)}…`],
    ['text: cut keeps whole characters', field('text'), '😀'.repeat(81), `${'😀'.repeat(80)}…`],
    ['richtext: tags and white space', field('richtext'), '<p>Pão  <b>francês</b></p>\n<br/>quente', 'Pão francês quente'],
    ['object: entries summarised', field('object'), { w: 10, tags: ['a', 'b'], ref: { id: 7 }, meta: { a: 1, b: 2 }, empty: '' }, 'w: 10 · tags: [2 itens] · ref: {id=7} · meta: {2 campos}'],
    ['object: no entry with content', field('object'), { a: null, b: '' }, '—'],
    ['object: a list by mistake', field('object'), [1], '1 item'],
    ['array: three items with codes', field('array'), [{ code: 'x' }, { code: 'y' }, { code: 'z' }], '3 itens · x, y, +1'],
    ['array: records without known keys', field('array'), [{ a: 1, b: { c: 1 }, d: '', e: 2, f: 3 }], '1 item · {a=1, b=…, e=2}'],
    ['array: empty', field('array'), [], '0 itens'],
    ['array: not a list', field('array'), { a: 1 }, '{"a":1}'],
    ['embedded-array: code-value', field('embedded-array'), [{ typeCode: 'phone', value: '999' }, { typeCode: 'site', value: 'x' }], 'phone: 999 · site: x'],
    ['embedded-array: value-only falls back to the code', field('embedded-array', { display: 'value-only' }), [{ typeCode: 'phone', value: '' }, { typeCode: 'site', value: 'x' }], 'phone · x'],
    ['embedded-array: code mode and custom keys', field('embedded-array', { display: 'code', itemKeyField: 'k', itemValueField: 'v' }), [{ k: 'a', v: '1' }, { v: '2' }], 'a · 2'],
    ['embedded-array: list values', field('embedded-array'), [{ typeCode: 'tags', value: ['a', '', 'b'] }], 'tags: a, b'],
    ['embedded-collection: no sub-fields', field('embedded-collection'), [{}, {}], '2 items'],
    ['embedded-collection: label sub-field, 5 at most', field('embedded-collection', { subFields: [{ key: 'id', label: 'Id', type: 'string' }, { key: 'name', label: 'Nome', type: 'string', searchable: true }, { label: 'sem chave' }] }), ['a', 'b', 'c', 'd', 'e', 'f', ''].map((name) => ({ id: 1, name: ` ${name} ` })), 'a · b · c · d · e'],
    ['embedded-asset-collection: roles', field('embedded-asset-collection'), [{ role: 'hero' }, { role: 'video' }, { role: 'video' }], '1 hero · 2 vídeos'],
    ['embedded-asset-collection: no known role', field('embedded-asset-collection'), [{ role: 'x' }], '1 mídia'],
    ['asset: long id', field('asset'), 'asset-0123456789abcdef', '…456789abcdef'],
    ['asset-picker: short id', field('asset-picker'), 'a-1', 'a-1'],
    ['secret: any value', field('secret'), 'hunter2', '••••••••'],
    ['secret: missing', field('secret'), '', ''],
  ])('%s', (_case, def, value, expected) => {
    expect(display(def, value)).toBe(expected);
  });

  it('money takes its currency from the record it belongs to', () => {
    const price = field('money');
    expect(display(price, 1500, { currency: 'USD' })).toBe(`US$${NBSP}1.500,00`);
    expect(display(field('money', { currencyField: 'moeda' }), 1500, { moeda: 'EUR', currency: 'USD' })).toBe(`€${NBSP}1.500,00`);
    expect(display(price, 1500, { currency: '' })).toBe(`R$${NBSP}1.500,00`);
  });

  it('an embedded-array display outside the three modes is a configuration error', () => {
    expect(() => display(field('embedded-array', { key: 'contatos', display: 'both' }), [])).toThrow(
      "[functional-runtime] embedded-array field 'contatos' declara display='both' inválido. Use um de: code-value, value-only, code.",
    );
  });

  it('embedded-array items are masked by the validator named by their type code', () => {
    registerFieldValidator({
      typeCode: 'test-cpf',
      validate: () => null,
      applyMask: (raw) => raw.replace(/\D/g, '').replace(/^(\d{3})(\d{3})(\d{3})(\d{2})$/, '$1.$2.$3-$4'),
    });
    expect(display(field('embedded-array'), [{ typeCode: 'test-cpf', value: '52998224725' }])).toBe('test-cpf: 529.982.247-25');
  });
});

describe('default values', () => {
  it.each([
    ['string', ''], ['number', ''], ['currency', null], ['money', null], ['boolean', false], ['object', {}],
    ['array', []], ['multiselect', []], ['embedded-array', []], ['string-array', []], ['secret', ''],
  ])('%s starts as %j, a fresh value on every call', (type, expected) => {
    const def = getFieldType(type);
    const first = def.defaultValue();
    expect(first).toEqual(expected);
    if (typeof first === 'object' && first !== null) {
      expect(def.defaultValue()).not.toBe(first);
    }
  });
});

describe('coercion of form values', () => {
  const invalidJson = '{nope';
  it.each<[string, FunctionalFieldDefinition, unknown, unknown]>([
    ['number: numeric text becomes a number', field('number'), '25000', 25000],
    ['number: empty text stays', field('number'), '', ''],
    ['number: non-numeric stays for validation', field('number'), '12,5x', '12,5x'],
    ['number: a Brazilian decimal becomes its number', field('number'), '1.234,5', 1234.5],
    ['number: grouped thousands', field('number'), '1.234.567', 1234567],
    ['decimal: a Brazilian decimal becomes canonical text, digits kept', field('decimal'), ' 1.234,50 ', '1234.50'],
    ['decimal: a negative comma fraction', field('decimal'), '-0,0001', '-0.0001'],
    ['decimal: canonical text stays', field('decimal'), '1.234', '1.234'],
    ['decimal: unreadable text stays for validation', field('decimal'), '12,,5', '12,,5'],
    ['decimal: stays text for full precision', field('decimal'), '0.1000000000000000055511', '0.1000000000000000055511'],
    ['currency: numeric text with default currency', field('currency', { defaultCurrency: 'BRL' }), '12.5', { amount: 12.5, currency: 'BRL' }],
    ['currency: record keeps its own currency', field('currency', { defaultCurrency: 'BRL' }), { amount: '7', currency: 'USD', extra: 1 }, { amount: 7, currency: 'USD' }],
    ['currency: no currency leaves the key out', field('currency'), 3, { amount: 3 }],
    ['currency: empty amount is null', field('currency'), { amount: '' }, null],
    ['currency: missing is null', field('currency'), '', null],
    ['currency: unreadable amount stays', field('currency'), { amount: 'x' }, { amount: 'x' }],
    ['money: numeric text', field('money'), '19.90', 19.9],
    ['money: missing is null', field('money'), '', null],
    ['money: non-numeric stays', field('money'), 'abc', 'abc'],
    ['boolean: text true', field('boolean'), 'true', true],
    ['boolean: text false', field('boolean'), 'false', false],
    ['boolean: other stays', field('boolean'), 'sim', 'sim'],
    ['object: JSON text', field('object'), ' {"a":1} ', { a: 1 }],
    ['object: empty text', field('object'), '  ', {}],
    ['object: invalid JSON stays', field('object'), invalidJson, invalidJson],
    ['object: a record stays', field('object'), { a: 1 }, { a: 1 }],
    ['string: no coercion', field('string'), ' x ', ' x '],
  ])('%s', (_case, def, value, expected) => {
    expect(coerceFieldValue(def, value)).toEqual(expected);
  });
});

describe('hints', () => {
  it.each([
    ['currency', { width: 140, align: 'right', sortable: true, filter: 'text' }, { width: 'half', inputKind: 'currency' }],
    ['asset', { width: 120, align: 'left', sortable: false, filter: null }, { width: 'half', inputKind: 'asset-upload' }],
    ['embedded-array', { flex: 1.4, align: 'left', sortable: true, filter: 'text' }, { width: 'full', inputKind: 'embedded-array', controllerBound: true }],
  ])('%s', (type, column, form) => {
    expect(getFieldType(type).column).toEqual(column);
    expect(getFieldType(type).form).toEqual(form);
  });

  it('marks composite scalars and cross-domain references', () => {
    expect(getFieldType('currency').compositeScalar).toBe(true);
    expect(getFieldType('object').compositeScalar).toBeUndefined();
    expect(getFieldType('reference').crossDomainRef).toEqual({ domainRefKey: 'referenceDomain', valueField: 'id', displayField: '' });
    expect(getFieldType('select-from-flow').crossDomainRef).toEqual({ domainRefKey: 'flowRef', valueField: 'code', displayField: 'name' });
  });
});
