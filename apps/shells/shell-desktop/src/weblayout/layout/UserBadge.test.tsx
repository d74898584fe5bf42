import { act, fireEvent, screen } from '@testing-library/react';
import { expect, test, vi } from 'vitest';

import { renderInShell } from './schema/testSlotProps';
import { initialsOf, UserBadge } from './UserBadge';

test.each([
  ['Maria da Silva', 'MD'],
  ['joao.souza@padaria.example', 'JS'],
  ['ana', 'A'],
])('initials of %s', (name, initials) => expect(initialsOf(name)).toBe(initials));

test('no user, no badge; with one, a menu with the actions and "Sair" that logs out and closes', async () => {
  expect(renderInShell(<UserBadge />).container.innerHTML).toBe('');

  const logout = vi.fn();
  const user = Promise.resolve({ id: 'op-1', name: 'Maria Silva', email: 'maria@padaria.example' });
  renderInShell(<UserBadge items={[{ label: 'Meu turno', path: '/turno' }]} />, {
    userspace: { currentUser: () => user },
    security: { session: () => ({ authenticated: true }), logout },
  });
  const badge = await screen.findByRole('button', { name: 'Conta de Maria Silva' }, { timeout: 10_000 });
  expect(badge.textContent).toContain('MS');
  fireEvent.click(badge);
  expect(screen.getByRole('menu').textContent).toContain('maria@padaria.example');
  fireEvent.keyDown(document, { key: 'Escape' });
  expect(screen.queryByRole('menu')).toBeNull();
  fireEvent.click(badge);
  await act(async () => fireEvent.click(screen.getByRole('menuitem', { name: 'Sair' })));
  expect(logout).toHaveBeenCalledOnce();
  expect(screen.queryByRole('menu')).toBeNull();
}, 30_000);
