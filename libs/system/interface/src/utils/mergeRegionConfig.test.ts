import { describe, expect, it } from 'vitest';
import type { RegionConfig, ScreenRegionOverride } from '../documents/layout';
import { mergeRegionConfig } from './mergeRegionConfig';

const slotA = { component: 'menu', variant: 'default' };
const slotB = { component: 'cart', variant: 'compact' };

describe('mergeRegionConfig', () => {
  it.each<{ name: string; base?: RegionConfig; override?: ScreenRegionOverride; expected: RegionConfig | undefined }>([
    { name: 'both absent', expected: undefined },
    {
      name: 'base only',
      base: { visible: true, slots: [slotA], width: 240, position: 'left' },
      expected: { visible: true, slots: [slotA], props: {}, width: 240, position: 'left' },
    },
    {
      name: 'override only, with the defaults for what it lacks',
      override: { collapsible: true },
      expected: { visible: false, slots: [], props: {}, collapsible: true },
    },
    {
      name: 'override wins every conflict and props are overlaid',
      base: { visible: true, slots: [slotA], props: { a: 1, b: 1 }, width: 240, collapsible: false, position: 'left' },
      override: { visible: false, slots: [slotB], props: { b: 2, c: 3 }, width: 320, collapsible: true, position: 'right' },
      expected: { visible: false, slots: [slotB], props: { a: 1, b: 2, c: 3 }, width: 320, collapsible: true, position: 'right' },
    },
    {
      name: 'an empty slot list in the override empties the region',
      base: { visible: true, slots: [slotA] },
      override: { slots: [] },
      expected: { visible: true, slots: [], props: {} },
    },
  ])('$name', ({ base, override, expected }) => {
    expect(mergeRegionConfig(base, override)).toEqual(expected);
  });
});
