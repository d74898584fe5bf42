import type { FunctionalConfig, FunctionalFieldDefinition } from '@mfe/functional-runtime';
import { describe, expect, it } from 'vitest';
import '../index';
import { buildSubmitPayload } from './buildSubmitPayload';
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
