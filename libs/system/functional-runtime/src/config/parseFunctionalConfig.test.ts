import { describe, expect, it } from 'vitest';
import { isUnsafeOperationPath, parseFunctionalConfig } from '../index';

const valid = () => ({
  domain: 'customer',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [
    { key: 'name', label: 'Nome', type: 'string', searchable: true, xUi: { hint: 1 } },
    { key: 'currency', label: 'Moeda', type: 'currency', options: ['code', { value: 'BRL', label: 'Real (R$)' }] },
  ],
  operations: { list: { method: 'GET', path: '/customers', queryParams: { value: 'value' }, xAudit: true } },
  cache: { strategy: 'local' },
  vendorExtension: { any: 'thing' },
});

type Mutation = (doc: ReturnType<typeof valid>) => void;

describe('functional configuration on arrival', () => {
  it('keeps every extra member', () => {
    const parsed = parseFunctionalConfig(valid());
    expect(parsed.vendorExtension).toEqual({ any: 'thing' });
    expect(parsed.fields[0]?.xUi).toEqual({ hint: 1 });
    expect(parsed.operations.list?.xAudit).toBe(true);
  });

  it.each<[string, Mutation, string]>([
    ['a field without key', (d) => void delete (d.fields[0] as Record<string, unknown>).key, 'fields[0].key deve ser texto'],
    ['a field whose label is a number', (d) => void ((d.fields[1] as Record<string, unknown>).label = 3), 'fields[1].label deve ser texto'],
    ['a field that is not an object', (d) => void ((d.fields as unknown[])[0] = 'name'), 'fields[0] deve ser um objeto'],
    ['fields not a list', (d) => void ((d as Record<string, unknown>).fields = {}), 'fields deve ser uma lista'],
    ['a malformed option', (d) => void ((d.fields[1]!.options as unknown[])[1] = { value: 1 }), 'fields[1].options[1] deve ser texto ou {value, label} de texto'],
    ['an operation without path', (d) => void delete (d.operations.list as Record<string, unknown>).path, 'operations.list.path deve ser texto'],
    ['an unknown method', (d) => void ((d.operations.list as Record<string, unknown>).method = 'get'), 'operations.list.method deve ser um de GET, POST, PATCH, PUT, DELETE'],
    ['an absolute operation URL', (d) => void (d.operations.list.path = 'https://elsewhere.example/customers'), 'operations.list.path deve ser relativo ao serviço'],
    ['operations missing', (d) => void delete (d as Record<string, unknown>).operations, 'operations deve ser um objeto'],
    ['no primary key', (d) => void ((d as Record<string, unknown>).primaryKey = ''), 'primaryKey deve ser texto não vazio'],
  ])('%s fails with a clear message', (_case, mutate, message) => {
    const doc = valid();
    mutate(doc);
    expect(() => parseFunctionalConfig(doc, 'functional-config customer')).toThrow(
      `[functional-runtime] functional-config customer inválido: ${message}`,
    );
  });

  it('a document that is not an object fails', () => {
    expect(() => parseFunctionalConfig([])).toThrow('[functional-runtime] functional-config inválido: o documento deve ser um objeto JSON.');
  });

  it.each([
    ['/customers/:id', false],
    ['customers?active=true', false],
    ['https://evil.example/x', true],
    ['//evil.example/x', false],
    ['///https://evil.example', true],
    ['\\\\evil.example\\x', true],
    [' //evil.example', true],
    ['/\t/evil.example', true],
    ['javascript:alert(1)', true],
  ])('operation path %j unsafe: %s', (path, unsafe) => {
    expect(isUnsafeOperationPath(path)).toBe(unsafe);
  });
});
