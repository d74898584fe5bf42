import { describe, expect, test } from 'vitest';

import { catalogIndexer } from './catalogIndex';
import type { Product } from './rules';

const product = (code: string, barcode: string | null, name: string): Product => ({ code, barcode, name, category: 'Pães', unit: 'un', priceCents: 100, active: true });

describe('the till catalogue index', () => {
  test('finds by code, then by barcode, a code winning over another product with that barcode', () => {
    const catalog = [product('1001', '7891000100103', 'Pão francês'), product('7891000100103', null, 'Código igual ao código de barras'), product('1001', null, 'Repetido')];
    const index = catalogIndexer()(catalog, []);
    expect(index.find('1001')?.name).toBe('Pão francês');
    expect(index.find('7891000100103')?.name).toBe('Código igual ao código de barras');
    expect(index.find('9999')).toBeUndefined();
  });

  test('a catalogue or rule set that arrives later is indexed again; the same ones are not', () => {
    const indexOf = catalogIndexer();
    const empty = indexOf([], []);
    expect(empty.find('1001')).toBeUndefined();
    const loaded = [product('1001', null, 'Pão francês')];
    const index = indexOf(loaded, []);
    expect(index.find('1001')?.name).toBe('Pão francês');
    expect(indexOf(loaded, [])).not.toBe(index);
    const rules: [] = [];
    const kept = indexOf(loaded, rules);
    expect(indexOf(loaded, rules)).toBe(kept);
    expect(kept.price([{ code: '1001', quantity: 2 }], new Date())).toMatchObject({ totalCents: 200 });
  });
});
