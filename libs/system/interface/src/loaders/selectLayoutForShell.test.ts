import { describe, expect, it } from 'vitest';
import type { LayoutDefinition, LayoutVariant, SublayoutDefinition } from '../documents/layout';
import { selectLayoutForShell } from './selectLayoutForShell';

const variant: LayoutVariant = { structure: 'sidebar-left', main: { visible: true, slots: [] } };
const desktop: LayoutDefinition = {
  id: 'desktop',
  portrait: variant,
  landscape: variant,
  capabilities: { cache: { use: 'cache-sqlite', load: { strategy: 'eager' } } },
};
const web: LayoutDefinition = { id: 'web', portrait: variant, landscape: variant };

const base: SublayoutDefinition = { mfeIds: ['catalog'], shells: { desktop, web } };

describe('selectLayoutForShell', () => {
  it('gives the branch with its screens and capabilities, and only the members that are set', () => {
    const screens = [{ id: 'home', path: '/' }];
    const result = selectLayoutForShell(
      { ...base, screens: { desktop: screens }, access: { mode: 'public' }, tenant: 'loja', channel: '', hostnames: [] },
      'desktop',
    );
    expect(result).toEqual({
      mfeIds: ['catalog'],
      layout: desktop,
      screens,
      access: { mode: 'public' },
      tenant: 'loja',
      capabilities: desktop.capabilities,
    });
  });

  it('gives an empty screen list when the definition has no screens for the shell', () => {
    const result = selectLayoutForShell({ ...base, screens: { web: [{ id: 'w', path: '/' }] } }, 'desktop');
    expect(result.screens).toEqual([]);
    expect(selectLayoutForShell(base, 'web')).not.toHaveProperty('capabilities');
  });

  it.each([
    ['a shell kind the definition lacks', base, 'mobile'],
    ['an inherited object member', base, 'constructor'],
    ['a branch without portrait', { ...base, shells: { ...base.shells, kiosk: { id: 'k', landscape: variant } } }, 'kiosk'],
  ])('fails with the "Branch" message for %s', (_name, definition, shell) => {
    expect(() => selectLayoutForShell(definition as SublayoutDefinition, shell)).toThrow(
      `Branch "${shell}" ausente ou invalido na definicao do sublayout.`,
    );
  });
});
