import type { FunctionalConfig, FunctionalFieldDefinition } from '@mfe/functional-runtime';
import { describe, expect, it } from 'vitest';
import '../index';
import { buildSubmitPayload, keepSelectedRecordKey } from './buildSubmitPayload';
import { isFieldVisible } from './visibility';

const config = (fields: FunctionalFieldDefinition[]): FunctionalConfig => ({
  domain: 'd',
  displayName: 'D',
  serviceId: 's',
  primaryKey: 'id',
  fields,
  operations: {},
});

describe('isFieldVisible', () => {
  const field = (visibleIf: FunctionalFieldDefinition['visibleIf']): FunctionalFieldDefinition => ({ key: 'f', label: 'F', type: 'string', visibleIf });
  it.each([
    ['no predicate', undefined, {}, true],
    ['equals matches', { key: 't', equals: 'org' }, { t: 'org' }, true],
    ['equals compares type too', { key: 't', equals: 1 }, { t: '1' }, false],
    ['notEquals with the value absent', { key: 't', notEquals: 'person' }, {}, true],
    ['notEquals with the value equal', { key: 't', notEquals: 'person' }, { t: 'person' }, false],
    ['equals decides over notEquals', { key: 't', equals: 'a', notEquals: 'a' }, { t: 'a' }, true],
    ['a record never equals', { key: 't', equals: { a: 1 } }, { t: { a: 1 } }, false],
    ['no draft', { key: 't', equals: 'a' }, null, false],
  ])('%s', (_, rule, draft, expected) => {
    expect(isFieldVisible(field(rule), draft)).toBe(expected);
  });
});

describe('buildSubmitPayload', () => {
  it('sends only visible configured fields, sanitised and canonicalised', () => {
    const body = buildSubmitPayload(
      config([
        { key: 'kind', label: 'Tipo', type: 'string' },
        { key: 'cnpj', label: 'CNPJ', type: 'string', visibleIf: { key: 'kind', equals: 'organization' }, required: true },
        { key: 'limit', label: 'Limite', type: 'number' },
        { key: 'active', label: 'Ativo', type: 'boolean' },
        { key: 'email', label: 'E-mail', type: 'email', validator: 'email' },
        { key: 'note', label: 'Nota', type: 'string' },
        { key: 'empty', label: 'Vazio', type: 'string' },
      ]),
      { kind: 'person', cnpj: '123', limit: '25000', active: 'true', email: ' Caixa.Loja ', note: null, fromRow: 'x' },
    );
    expect(body).toEqual({ kind: 'person', limit: 25000, active: true, email: 'caixa.loja', note: null });
    expect(JSON.stringify(body)).not.toContain('empty');
  });

  it('gathers submitAs fields into containers in field order', () => {
    const body = buildSubmitPayload(
      config([
        { key: 'cpf', label: 'CPF', type: 'string', submitAs: { container: 'documents', typeCode: 'cpf' } },
        { key: 'email', label: 'E-mail', type: 'string', validator: 'email', submitAs: { container: 'contacts' } },
        { key: 'rg', label: 'RG', type: 'string', submitAs: { container: 'documents' } },
      ]),
      { cpf: '1', email: 'a@b.co', rg: '2' },
    );
    expect(body).toEqual({
      documents: [
        { typeCode: 'cpf', value: '1' },
        { typeCode: 'rg', value: '2' },
      ],
      contacts: [{ typeCode: 'email', value: 'a@b.co' }],
    });
  });
});

describe('keepSelectedRecordKey', () => {
  const withOperations: FunctionalConfig = {
    ...config([]),
    operations: {
      create: { method: 'POST', path: '/customers' },
      update: { method: 'PUT', path: '/customers/:id', pathParams: ['id'] },
    },
  };
  it.each([
    ['an edited key still updates the record on screen', 'update', { id: 'c-1' }, { id: 'c-2', name: 'A' }, { id: 'c-1', name: 'A' }],
    ['a create is not addressed by the key', 'create', { id: 'c-1' }, { id: 'c-2' }, { id: 'c-2' }],
    ['nothing selected', 'update', null, { id: 'c-2' }, { id: 'c-2' }],
    ['a selected record without its key', 'update', { name: 'A' }, { id: 'c-2' }, { id: 'c-2' }],
    ['an unknown operation', 'nope', { id: 'c-1' }, { id: 'c-2' }, { id: 'c-2' }],
  ])('%s', (_, operationId, selected, payload, expected) => {
    expect(keepSelectedRecordKey(withOperations, operationId, selected, payload)).toEqual(expected);
  });
});
