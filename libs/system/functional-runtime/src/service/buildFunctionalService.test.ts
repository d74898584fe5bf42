import { describe, expect, it, vi } from 'vitest';
import type { FunctionalOperation } from '../config/functionalConfig';
import { buildFunctionalService, buildQueryString, interpolatePath, lookupOperationIds } from '../index';
import { fakeServiceClient, type RecordedCall } from '../test-support/fakeServiceClient';

describe('path parameters', () => {
  it.each([
    ['/customers/:id', { id: '42' }, '/customers/42'],
    ['/customers/:id', { id: 'a/b' }, '/customers/a%2Fb'],
    ['/customers/:id', { id: 7 }, '/customers/7'],
    ['/t/:tenant_id/c/:id2', { tenant_id: 'x y', id2: 'ç' }, '/t/x%20y/c/%C3%A7'],
    ['/customers', { id: '1' }, '/customers'],
  ])('%s with %j is %s', (path, params, expected) => {
    expect(interpolatePath(path, params)).toBe(expected);
  });

  it.each([
    ['absent', {}],
    ['null (never DELETE /customers/null)', { id: null }],
  ])('a parameter that is %s is missing', (_case, params) => {
    expect(() => interpolatePath('/customers/:id', params)).toThrow(
      "[functional-runtime] path-param ':id' ausente ao montar a operation (path '/customers/:id'). Verifique se o call site passou 'id' em params (chave da PK divergente?).",
    );
  });
});

describe('query parameters', () => {
  it.each([
    ['the hint names the call parameter', { clientId: 'client' }, { client: '7', clientId: '9' }, '?clientId=7'],
    ['the own name when the hint is absent', { clientId: 'client' }, { clientId: '9' }, '?clientId=9'],
    ['the own name when the hint is null', { clientId: 'client' }, { client: null, clientId: '9' }, '?clientId=9'],
    ['neither present leaves it out', { clientId: 'client' }, {}, ''],
    ['null everywhere leaves it out', { q: 'q' }, { q: null }, ''],
    ['declaration order, encoded', { b: 'b', 'a b': 'a' }, { a: 'x&y=z', b: 'ç' }, '?b=%C3%A7&a%20b=x%26y%3Dz'],
    ['value from value', { value: 'value' }, { value: 'loja' }, '?value=loja'],
    ['false and 0 are values', { active: 'active', page: 'page' }, { active: false, page: 0 }, '?active=false&page=0'],
  ])('%s', (_case, queryParams, params, expected) => {
    expect(buildQueryString(queryParams, params)).toBe(expected);
  });
});

describe('the functional service', () => {
  const ops: Record<string, FunctionalOperation> = {
    list: { method: 'GET', path: '/customers', queryParams: { q: 'search', limit: 'limit' }, defaultParams: { limit: '50' } },
    get: { method: 'GET', path: '/customers/:id' },
    create: { method: 'POST', path: '/customers' },
    update: { method: 'PATCH', path: '/customers/:id' },
    replace: { method: 'PUT', path: '/customers/:id' },
    remove: { method: 'DELETE', path: '/customers/:id', queryParams: { reason: 'reason' } },
    check: { method: 'GET', path: '/documents/available', serviceId: 'lookup-api', queryParams: { value: 'value' } },
    touch: { method: 'POST', path: '/customers/touch' },
  };

  function setup() {
    const calls: RecordedCall[] = [];
    const client = fakeServiceClient('https://svc/customer-api', calls, (path) => ({ path }));
    const resolveClient = vi.fn((serviceId: string) => fakeServiceClient(`https://svc/${serviceId}`, calls));
    const service = buildFunctionalService(ops, client, { 'x-tenant': 'padaria' }, resolveClient);
    return { calls, service, resolveClient };
  }

  it.each<[string, string, Record<string, unknown> | undefined, Partial<RecordedCall>]>([
    ['GET with defaults under run-time parameters', 'list', { search: 'ana@x.com' }, { method: 'GET', path: '/customers?q=ana%40x.com&limit=50', body: undefined }],
    ['run-time parameters win over defaults', 'list', { limit: '5' }, { path: '/customers?limit=5' }],
    ['POST sends only `body` when given', 'create', { body: { name: 'Ana' }, id: 'x' }, { method: 'POST', body: { name: 'Ana' } }],
    ['POST falls back to `data`', 'create', { data: { name: 'Bia' } }, { body: { name: 'Bia' } }],
    ['POST sends the whole record otherwise', 'create', { name: 'Ana', id: '1' }, { body: { name: 'Ana', id: '1' } }],
    ['POST without parameters has no body', 'touch', undefined, { body: undefined }],
    ['PATCH interpolates and sends the record', 'update', { id: '9', body: { name: 'C' } }, { method: 'PATCH', path: '/customers/9', body: { name: 'C' } }],
    ['PUT too', 'replace', { id: '9', name: 'C' }, { method: 'PUT', body: { id: '9', name: 'C' } }],
    ['DELETE never has a body and ignores the answer', 'remove', { id: '9', reason: 'dup', body: { x: 1 } }, { method: 'DELETE', path: '/customers/9?reason=dup', body: undefined, parseAs: 'void' }],
  ])('%s', async (_case, operationId, params, expected) => {
    const { calls, service } = setup();
    await service[operationId]!(params);
    expect(calls).toHaveLength(1);
    expect(calls[0]).toMatchObject({ baseUrl: 'https://svc/customer-api', headers: { 'x-tenant': 'padaria' }, ...expected });
  });

  it('answers with the parsed JSON; DELETE with nothing', async () => {
    const { service } = setup();
    await expect(service.get!({ id: '1' })).resolves.toEqual({ path: '/customers/1' });
    await expect(service.remove!({ id: '1' })).resolves.toBeUndefined();
  });

  it('an operation on its own service goes through the resolver', async () => {
    const { calls, service, resolveClient } = setup();
    await service.check!({ value: '123' });
    expect(resolveClient).toHaveBeenCalledWith('lookup-api');
    expect(calls[0]).toMatchObject({ baseUrl: 'https://svc/lookup-api', path: '/documents/available?value=123' });
  });

  it("the validators' lookups say no-store, so that no cache keeps their answers", async () => {
    const calls: RecordedCall[] = [];
    const client = fakeServiceClient('https://svc/customer-api', calls);
    const lookups = lookupOperationIds({
      fields: [
        { key: 'document', label: 'CPF', type: 'string', validators: [{ type: 'uniqueness', operationId: 'check' }] },
        { key: 'name', label: 'Nome', type: 'string' },
      ],
    });
    expect([...lookups]).toEqual(['check']);
    const service = buildFunctionalService(ops, client, { 'x-tenant': 'padaria' }, () => client, lookups);
    await service.check!({ value: '52998224725' });
    await service.list!();
    expect(calls.map((call) => call.headers)).toEqual([{ 'x-tenant': 'padaria', 'Cache-Control': 'no-store' }, { 'x-tenant': 'padaria' }]);
  });

  it('logs the path template and query keys, never values', async () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const { service } = setup();
    await service.list!({ search: 'ana@x.com' });
    await service.remove!({ id: '52998224725' });
    const lines = info.mock.calls.map((call) => call.join(' '));
    expect(lines).toEqual(['[functional-service] GET /customers?q=…&limit=…', '[functional-service] DELETE /customers/:id']);
    expect(lines.join('\n')).not.toMatch(/ana|52998224725|50/);
  });

  it('refuses an operation whose path leaves the service, before any request', async () => {
    const calls: RecordedCall[] = [];
    const service = buildFunctionalService(
      { steal: { method: 'GET', path: 'https://elsewhere.example/x' } },
      fakeServiceClient('https://svc/a', calls),
    );
    await expect(service.steal!()).rejects.toThrow("operation 'steal' com path não relativo ao serviço");
    expect(calls).toEqual([]);
  });

  it('a missing path parameter fails before any request', async () => {
    const { calls, service } = setup();
    await expect(service.update!({ id: null, body: {} })).rejects.toThrow("path-param ':id' ausente");
    expect(calls).toEqual([]);
  });
});
