import type { LayoutVariant, ScreenDefinition } from '@mfe/interface';
import { describe, expect, test } from 'vitest';

import { buildRegionSections } from './regionSections';

const slot = (component: string) => ({ component, variant: 'default' });
const variant: LayoutVariant = {
  structure: 'sidebar-left',
  topBar: { visible: true, slots: [slot('brand')], props: { stickyGroup: 'top', style: { background: '$theme.colors.surface', color: '$theme.colors.nada' } } },
  sidebar: { visible: true, slots: [slot('menu')], props: { position: 'right', semanticTag: 'script' } },
  drawer: { visible: true, slots: [slot('drawer')] },
  main: { visible: true, slots: [slot('mfe-container')], props: { contentStyle: { padding: 24 } } },
  footer: { visible: true, slots: [slot('status')] },
};
const tokens = { colors: { surface: '#fff' } } as never;

describe('buildRegionSections', () => {
  test('sections in the fixed order with default tags and positions; theme references resolved', () => {
    const sections = buildRegionSections(variant, null, tokens);
    expect(sections.map(({ section }) => [section.id, section.semanticTag, section.position, section.hidden])).toEqual([
      ['topBar', 'div', 'top', false],
      ['header', 'header', 'top', true],
      ['categoryBar', 'nav', 'top', true],
      ['heroBanner', 'div', 'top', true],
      ['sidebar', 'aside', 'right', false],
      ['drawer', 'aside', 'left', false],
      ['main', 'main', 'center', false],
      ['footer', 'footer', 'bottom', false],
      ['bottomNav', 'nav', 'bottom', true],
    ]);
    expect(sections[0]?.section).toMatchObject({ stickyGroup: 'top', style: { background: '#fff', color: '$theme.colors.nada' } });
  });

  test('a screen override replaces the slots of the regions it names, hides, and keeps the others', () => {
    const screen: ScreenDefinition = {
      id: 'login',
      path: '/login',
      regions: { main: { slots: [slot('login')] }, sidebar: { visible: false } },
    };
    const byName = Object.fromEntries(buildRegionSections(variant, screen, tokens).map((entry) => [entry.name, entry]));
    expect(byName.main?.region?.slots).toEqual([slot('login')]);
    expect(byName.main?.section.contentStyle).toEqual({ padding: 24 });
    expect(byName.sidebar?.section.hidden).toBe(true);
    expect(byName.footer?.region?.slots).toEqual([slot('status')]);
  });
});
