import { describe, expect, it } from 'vitest';
import { resolveServiceUrl } from './resolveServiceUrl';
import type { RuntimeConfig } from './runtimeTypes';

describe('resolveServiceUrl', () => {
  it.each<{ name: string; config: RuntimeConfig | null; id: string; expected: string | null }>([
    {
      name: 'an explicit entry wins over the origin',
      config: { services: { catalog: 'https://catalog.test/v2' }, serviceOrigin: 'https://shop.test' },
      id: 'catalog',
      expected: 'https://catalog.test/v2',
    },
    {
      name: 'a missing entry goes through the service origin',
      config: { services: {}, serviceOrigin: 'https://shop.test' },
      id: 'catalog',
      expected: 'https://shop.test/__service/catalog',
    },
    {
      name: 'an empty entry goes through the service origin',
      config: { services: { catalog: '' }, serviceOrigin: 'https://shop.test' },
      id: 'catalog',
      expected: 'https://shop.test/__service/catalog',
    },
    {
      name: 'trailing slashes of the origin are dropped',
      config: { serviceOrigin: 'https://shop.test///' },
      id: 'catalog',
      expected: 'https://shop.test/__service/catalog',
    },
    {
      name: 'the id is percent-encoded',
      config: { serviceOrigin: 'https://shop.test' },
      id: 'price list',
      expected: 'https://shop.test/__service/price%20list',
    },
    {
      name: 'inherited object members are not entries',
      config: { services: {}, serviceOrigin: 'https://shop.test' },
      id: 'constructor',
      expected: 'https://shop.test/__service/constructor',
    },
    { name: 'nothing without entry or origin', config: { services: { other: 'https://o.test' } }, id: 'catalog', expected: null },
    { name: 'nothing without configuration', config: null, id: 'catalog', expected: null },
  ])('$name', ({ config, id, expected }) => {
    expect(resolveServiceUrl(config, id)).toBe(expected);
  });
});
