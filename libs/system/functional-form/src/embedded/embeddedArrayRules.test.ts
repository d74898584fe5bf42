import { describe, expect, it } from 'vitest';
import { addLineMessage, pendingChanges, rebaseLocalItems, repeatedCodes, visibleCatalog } from './embeddedArrayRules';
import { setItemPathParam } from './setItemPathParam';

const keys = { code: 'typeCode', value: 'value' };
const server = [
  { typeCode: 'email', value: 'a@b.co' },
  { typeCode: 'phone', value: '1111' },
];

describe('pending changes of an embedded array', () => {
  it('diffs by code: additions, updates and removals', () => {
    const local = [
      { typeCode: 'phone', value: '2222' },
      { typeCode: 'cpf', value: '123' },
      { typeCode: '', value: 'ignored' },
    ];
    expect(pendingChanges(local, server, keys)).toEqual({
      additions: [{ typeCode: 'cpf', value: '123' }],
      updates: [{ typeCode: 'phone', value: '2222' }],
      removals: [{ typeCode: 'email', value: 'a@b.co' }],
    });
  });

  it('keeps unsent edits when the server items refresh after a partial save', () => {
    const local = [
      { typeCode: 'phone', value: '2222' },
      { typeCode: 'cpf', value: '123' },
    ];
    // The removal of email went through; the update and the addition did not.
    const refreshed = [{ typeCode: 'phone', value: '1111', id: 9 }];
    const rebased = rebaseLocalItems(server, local, refreshed, keys);
    expect(rebased).toEqual([
      { typeCode: 'phone', value: '2222', id: 9 },
      { typeCode: 'cpf', value: '123' },
    ]);
    expect(pendingChanges(rebased, refreshed, keys)).toMatchObject({ removals: [], updates: [{ typeCode: 'phone' }], additions: [{ typeCode: 'cpf' }] });
  });

  it('finds repeated codes in the server items', () => {
    expect(repeatedCodes([...server, { typeCode: 'email', value: 'x' }], keys)).toEqual(['email']);
  });

  it.each([
    ['', 'x', 'Selecione um tipo antes de adicionar.'],
    ['email', 'x', "Tipo 'email' já está na lista — edite a linha existente."],
    ['cpf', '', 'Informe o valor.'],
    ['cpf', '1', null],
  ])('add line %s/%s', (code, value, message) => {
    expect(addLineMessage(code, value, ['email'])).toBe(message);
  });

  it('offers entries applying to the record type, or all without a type', () => {
    const catalog = [
      { typeCode: 'site', label: 'Site', appliesTo: ['organization' as const] },
      { typeCode: 'email', label: 'E-mail' },
    ];
    expect(visibleCatalog(catalog, 'person').map((e) => e.typeCode)).toEqual(['email']);
    expect(visibleCatalog(catalog, '').map((e) => e.typeCode)).toEqual(['site', 'email']);
  });
});

describe('setItemPathParam', () => {
  const config = {
    domain: 'inv',
    displayName: 'Notas',
    serviceId: 's',
    primaryKey: 'id',
    fields: [],
    operations: {
      updateLine: { method: 'PATCH' as const, path: '/invoices/:id/lines/:lineId', pathParams: ['id', 'lineId'] },
      bare: { method: 'PATCH' as const, path: '/invoices/:id/lines' },
    },
  };

  it('routes the item key without touching the parent key', () => {
    const params: Record<string, unknown> = { id: 'parent' };
    setItemPathParam(params, config, 'updateLine', 'id', 7);
    expect(params).toEqual({ id: 'parent', lineId: 7 });
  });

  it('refuses to guess for primaryKey "id" without pathParams, and uses another key by name', () => {
    expect(() => setItemPathParam({ id: 'p' }, config, 'bare', 'id', 7)).toThrow(
      "[functional-form] embedded-collection: a operation 'bare' de sub-item com primaryKey 'id' precisa declarar pathParams[]",
    );
    const params: Record<string, unknown> = { id: 'p' };
    setItemPathParam(params, config, 'bare', 'sku', 'X1');
    expect(params).toEqual({ id: 'p', sku: 'X1' });
  });
});
