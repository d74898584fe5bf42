import { describe, expect, test, vi } from 'vitest';

import { authRedirectTarget, readAuthRedirectRules } from './authRedirectRules';

const rules = readAuthRedirectRules([
  { toPath: '/gerencia', whenRolesOnly: ['ops-manager'] },
  { toPath: '/clientes/${attributes.clientId}', whenRoles: ['cliente'] },
  { toPath: '/nunca' },
  { toPath: '', whenRoles: ['x'] },
  'lixo',
]);

describe('authRedirectTarget', () => {
  test.each([
    ['only ops-manager', { roles: ['ops-manager'] }, '/', '/gerencia'],
    ['ops-manager and admin', { roles: ['ops-manager', 'admin'] }, '/', null],
    ['an attribute in the path', { roles: ['cliente'], attributes: { clientId: 42 } }, '/', '/clientes/42'],
    ['already there', { roles: ['cliente'], attributes: { clientId: 42 } }, '/clientes/42', null],
    ['an attribute that would escape the path is encoded', { roles: ['cliente'], attributes: { clientId: '../../x?y' } }, '/', '/clientes/..%2F..%2Fx%3Fy'],
    ['no roles', { roles: [] }, '/', null],
  ])('%s', (_case, user, current, expected) => {
    expect(authRedirectTarget(rules, { id: 'u', ...user }, current)).toBe(expected);
  });

  test('a target that fails the path check is not followed', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const unsafe = readAuthRedirectRules([{ toPath: '/\\evil', whenRoles: ['a'] }, { toPath: '//evil', whenRoles: ['b'] }]);
    expect(authRedirectTarget(unsafe, { id: 'u', roles: ['a'] }, '/')).toBeNull();
    expect(authRedirectTarget(unsafe, { id: 'u', roles: ['b'] }, '/')).toBeNull();
    vi.restoreAllMocks();
  });
});
