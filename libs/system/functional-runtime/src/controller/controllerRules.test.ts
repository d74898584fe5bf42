import { MfeHttpError } from '@mfe/interface';
import { describe, expect, it } from 'vitest';
import type { FunctionalConfig } from '../config/functionalConfig';
import { buildDraftFromRow, buildNewDraft, extractErrorMessage, listCacheKey, searchRows } from '../index';

const httpError = (bodyText: string, status = 422) =>
  new MfeHttpError({ status, statusText: '', url: 'https://svc/customers', method: 'POST', bodyText });

describe('user message of a failed operation', () => {
  it.each<[string, unknown, string]>([
    ['grouped and plain errors', httpError('{"errors":[{"group":"cpf","message":"inválido"},{"message":"x"}]}'), 'cpf: inválido · x'],
    ['a group without message', httpError('{"errors":[{"group":"cpf"}]}'), 'cpf:'],
    ['empty entries dropped, the rest trimmed', httpError('{"errors":[{"message":"  "},{"message":" a "},null,"b"]}'), 'a'],
    ['only empty entries fall to message', httpError('{"errors":[{"message":""}],"message":"Cliente bloqueado"}'), 'Cliente bloqueado'],
    ['a message', httpError('{"message":"Limite excedido"}'), 'Limite excedido'],
    ['an empty errors list falls to message', httpError('{"errors":[],"message":"m"}'), 'm'],
    ['not JSON', httpError('<html>502 Bad Gateway</html>', 502), 'fallback'],
    ['no body', httpError(''), 'fallback'],
    ['another shape', httpError('["x"]'), 'fallback'],
    ['a plain error never shows its technical text', new TypeError('Failed to fetch'), 'fallback'],
  ])('%s', (_case, error, expected) => {
    expect(extractErrorMessage(error, 'fallback')).toBe(expected);
  });
});

describe('list cache key', () => {
  it.each([
    ['customer', {}, 'customer:{}'],
    ['customer', { clientId: '7' }, 'customer:{"clientId":"7"}'],
    ['customer', { b: '1', a: '2' }, 'customer:{"b":"1","a":"2"}'],
    ['', {}, 'unknown:{}'],
    [undefined, {}, 'unknown:{}'],
  ])('%j and %j → %s', (domain, query, expected) => {
    expect(listCacheKey(domain, query)).toBe(expected);
  });
});

const config: FunctionalConfig = {
  domain: 'product',
  displayName: 'Produtos',
  serviceId: 'product-api',
  primaryKey: 'id',
  fields: [
    { key: 'name', label: 'Nome', type: 'string', searchable: true },
    { key: 'price', label: 'Preço', type: 'number', searchable: true },
    { key: 'codes', label: 'Códigos', type: 'string', path: '$.context.variants[*].code', searchable: true },
    { key: 'brand', label: 'Marca', type: 'string', path: '$.context.brand', default: 'Sem marca' },
    { key: 'tags', label: 'Tags', type: 'multiselect', default: ['novo'] },
    { key: 'active', label: 'Ativo', type: 'boolean' },
    { key: 'secret', label: 'Senha', type: 'secret' },
  ],
  operations: {},
};

const rows = [
  { id: 1, name: 'Banana prata', price: 1234.5, context: { brand: 'Sítio', variants: [{ code: 'BAN-1' }, { code: 'BAN-2' }] } },
  { id: 2, name: 'Pão francês', price: 0.9, context: { variants: [{ code: 'PAO' }] } },
  { id: 3, name: 'Café', price: 25, secret: 'ana' },
];

describe('client-side search', () => {
  it.each([
    ['a part of a searchable field, any case', 'ANA', [1]],
    ['white space only matches every row', '   ', [1, 2, 3]],
    ['the display text, not the raw value', '1.234,5', [1]],
    ['any item of a wildcard path', 'ban-2', [1]],
    ['not trimmed', ' francês', [2]],
    ['non-searchable fields are ignored', 'ana', [1]],
    ['nothing', 'leite', []],
  ])('%s', (_case, query, ids) => {
    expect(searchRows(config, rows, query).map((row) => row.id)).toEqual(ids);
  });

  it('keeps every row without configuration or searchable fields', () => {
    expect(searchRows(null, rows, 'x')).toBe(rows);
    expect(searchRows({ ...config, fields: [{ key: 'name', label: 'Nome', type: 'string' }] }, rows, 'x')).toBe(rows);
  });
});

describe('drafts', () => {
  it('a new draft holds each default, else the type default, as fresh values', () => {
    const first = buildNewDraft(config);
    expect(first).toEqual({ name: '', price: '', codes: '', brand: 'Sem marca', tags: ['novo'], active: false, secret: '' });
    expect(buildNewDraft(config).tags).not.toBe(first.tags);
    expect(buildNewDraft(config).tags).not.toBe(config.fields[4]!.default);
  });

  it('a draft from a row is keyed by field key and keeps the row own values', () => {
    const draft = buildDraftFromRow(config, { ...rows[0]!, brand: 'Própria' });
    expect(draft).toMatchObject({ id: 1, name: 'Banana prata', codes: ['BAN-1', 'BAN-2'], brand: 'Própria' });
    expect(buildDraftFromRow(config, rows[0]!).brand).toBe('Sítio');
    expect('brand' in buildDraftFromRow(config, rows[2]!)).toBe(false);
  });
});
