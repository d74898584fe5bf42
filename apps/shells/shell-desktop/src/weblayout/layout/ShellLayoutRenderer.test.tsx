import {
  LayoutProvider,
  NavigationProvider,
  OrientationProvider,
  SecurityProvider,
  ThemeProvider,
  UserspaceProvider,
  type LayoutDefinition,
  type LayoutVariant,
  type ScreenDefinition,
  type SlotConfig,
} from '@mfe/interface';
import { render } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { matchScreenForUrl } from '../../runtime/screens/matchScreenForUrl';
import { ShellLayoutRenderer } from './ShellLayoutRenderer';
import type { WebSlotProps } from './types';
import { lookupWebSlot, readSlotGroupId, registerWebSlot, resolveWebSlot } from './webSlots';
import { FeatureSlot } from './webSlots/FeatureSlot';
import { SchemaSlot } from './webSlots/SchemaSlot';

const tokens = { colors: { text: '#222', background: '#fafafa', surface: '#fff' }, typography: { fontFamilyBody: 'Body' } } as never;

function frame(variant: Partial<LayoutVariant>, screens: ScreenDefinition[] = [], url = '/') {
  const layout: LayoutDefinition = {
    id: 'l',
    landscape: { structure: 'sidebar-left', main: { visible: true, slots: [] }, ...variant },
    portrait: { structure: 'sidebar-left', main: { visible: true, slots: [] } },
  };
  const match = matchScreenForUrl(screens, url);
  return render(
    <MemoryRouter initialEntries={[url]}>
      <NavigationProvider navigation={{ push: vi.fn(), replace: vi.fn(), hardNavigate: vi.fn(), back: vi.fn() }}>
        <UserspaceProvider userspace={{ currentUser: () => null }}>
          <SecurityProvider security={{ session: () => ({ authenticated: true, permissions: ['pdv.venda'] }) }}>
            <ThemeProvider tokens={tokens}>
              <LayoutProvider layout={layout}>
                <OrientationProvider orientation="landscape">
                  <ShellLayoutRenderer
                    outlet={match ? undefined : <p data-testid="not-found">Página não encontrada</p>}
                    mfeList={[]}
                    screens={screens}
                    availableThemes={['t']}
                    currentTheme="t"
                    availableSublayouts={['l']}
                    sublayout="l"
                    onThemeChange={() => undefined}
                    onSublayoutChange={() => undefined}
                    layoutLocked
                    matchedScreen={match}
                    featureStates={{}}
                    preloaded={{}}
                  />
                </OrientationProvider>
              </LayoutProvider>
            </ThemeProvider>
          </SecurityProvider>
        </UserspaceProvider>
      </NavigationProvider>
    </MemoryRouter>,
  );
}

const slot = (component: string, variant = 'default', props: Record<string, unknown> = {}, children?: SlotConfig[]): SlotConfig => ({
  component,
  variant,
  props,
  ...(children ? { children } : {}),
});

afterEach(() => vi.restoreAllMocks());

describe('ShellLayoutRenderer', () => {
  test('draws the chrome: one sticky wrapper for a group, the body row left-center-right, the outlet in mfe-container', () => {
    const { container } = frame({
      topBar: { visible: true, slots: [slot('stack')], props: { stickyGroup: 'top' } },
      header: { visible: true, slots: [slot('stack')], props: { stickyGroup: 'top' } },
      sidebar: { visible: true, slots: [slot('feature-slot', 'default', { featureId: 'menu' })], props: { position: 'right' } },
      drawer: { visible: true, slots: [slot('feature-slot', 'hero', { featureId: 'gaveta' })] },
      main: { visible: true, slots: [slot('mfe-container')] },
      footer: { visible: false, slots: [slot('stack')] },
    });
    const root = container.querySelector('[data-layout-component="desktop-chrome-container"]')!;
    const group = root.children[0]!;
    expect(group.getAttribute('data-layout-sticky-group')).toBe('top');
    expect([...group.querySelectorAll('[data-layout-section]')].map((el) => el.getAttribute('data-layout-section'))).toEqual(['topBar', 'header']);
    const body = root.querySelector('[data-layout-body-row="true"]')!;
    expect([...body.children].map((el) => `${el.tagName.toLowerCase()}#${el.getAttribute('data-layout-section')}`)).toEqual([
      'aside#drawer',
      'main#main',
      'aside#sidebar',
    ]);
    expect(root.querySelector('[data-layout-section="footer"]')).toBeNull();
    expect(root.querySelector('[data-layout-section="main"] [data-testid="not-found"]')).not.toBeNull();
    expect(root.querySelector('[data-layout-section="sidebar"]')?.textContent).toBe('Módulo "menu" não encontrado no registro deste terminal.');
    expect(root.querySelector('[data-layout-section="drawer"]')?.textContent).toBe('Módulo "gaveta" não encontrado no registro deste terminal.');
  });

  test('a matched screen replaces the main slots; the outlet stays empty', () => {
    const screens: ScreenDefinition[] = [{ id: 'caixa', path: '/caixa', regions: { main: { slots: [slot('split', 'custom', { nodes: [{ type: 'text', as: 'h2', text: 'Venda' }] })] } } }];
    const { container } = frame({ main: { visible: true, slots: [slot('mfe-container')] } }, screens, '/caixa');
    const main = container.querySelector('[data-layout-section="main"]')!;
    expect(main.querySelector('[data-testid="not-found"]')).toBeNull();
    // "split" has no "default" variant: "custom" falls back to the schema slot.
    expect(main.querySelector('h2')?.textContent).toBe('Venda');
  });

  test('a slot that throws becomes a neutral block, logged once, and the rest of the frame still draws', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    registerWebSlot('test-boom', 'default', () => {
      throw new Error('config quebrada');
    });
    const { container, rerender } = frame({
      topBar: { visible: true, slots: [slot('test-boom'), slot('brand', 'default', { nodes: [{ type: 'text', text: 'Marca' }] })] },
      main: { visible: true, slots: [slot('stack', 'vertical', {}, [slot('test-boom', 'x'), slot('mfe-container')])] },
    });
    expect(container.querySelectorAll('[data-slot-error]')).toHaveLength(2);
    expect(container.querySelector('[data-layout-section="topBar"]')?.textContent).toContain('Marca');
    rerender(<></>);
    const logged = error.mock.calls.map((call) => String(call[0])).filter((line) => line.startsWith('[shell-desktop] slot'));
    expect(logged).toEqual(['[shell-desktop] slot "test-boom::default" falhou e foi isolado: config quebrada', '[shell-desktop] slot "test-boom::x" falhou e foi isolado: config quebrada']);
  });

  test('a desktop-chrome-container slot leaves out sections no child slot fills', () => {
    const { container } = frame({
      main: {
        visible: true,
        slots: [
          slot('desktop-chrome-container', 'default', { sections: [{ id: 'conteudo', position: 'center' }, { id: 'aside', position: 'right' }] }, [
            slot('feature-slot', 'default', { sectionId: 'conteudo', label: 'Itens' }),
          ]),
        ],
      },
    });
    const inner = container.querySelectorAll('[data-layout-component="desktop-chrome-container"]')[1]!;
    expect([...inner.querySelectorAll('[data-layout-section]')].map((el) => el.getAttribute('data-layout-section'))).toEqual(['conteudo']);
  });
});

describe('slot registry', () => {
  test('falls back to the component default, then to the schema slot; a replacement takes only its key', () => {
    expect(resolveWebSlot('split', 'custom')).toBe(SchemaSlot);
    expect(resolveWebSlot('feature-slot', 'hero')).toBe(FeatureSlot);
    const replacement = (_props: WebSlotProps) => null;
    registerWebSlot('feature-slot', 'default', replacement);
    expect(resolveWebSlot('feature-slot', 'hero')).toBe(replacement);
    expect(lookupWebSlot('feature-slot', 'card')).toBe(FeatureSlot);
    registerWebSlot('feature-slot', 'default', FeatureSlot);
  });

  test.each([
    [{ sectionId: 'a', id: 'b' }, 'a'],
    [{ sectionId: '  ', id: 'b' }, 'b'],
    [{ sectionId: 3 }, undefined],
    [undefined, undefined],
  ])('readSlotGroupId of props %j is %s', (props, expected) => {
    expect(readSlotGroupId({ component: 'x', variant: 'y', ...(props ? { props } : {}) }, 'sectionId')).toBe(expected);
  });
});
