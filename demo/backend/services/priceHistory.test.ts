import { describe, expect, test } from 'vitest';

import type { Product } from '../../till-rules/index.mjs';
import { catalogAt, changesPricing, MAX_CHANGES_PER_PRODUCT, PRICE_HISTORY_MS, reviveHistory, withChange, type PriceChange } from './priceHistory.mjs';

const bread: Product = { code: '1001', barcode: null, name: 'Pão francês', category: 'Pães', unit: 'un', priceCents: 100, active: true };
const cake: Product = { code: '9001', barcode: null, name: 'Bolo', category: 'Doces', unit: 'un', priceCents: 6500, active: true };
const t = (hhmm: string) => new Date(`2026-12-18T${hhmm}:00Z`);

describe('the catalogue as it was', () => {
  // 10:00 bread 1,00 → 1,20; 12:00 → 1,50 and the cake withdrawn. Now: bread 1,50, cake inactive.
  let history: PriceChange[] = [];
  history = withChange(history, bread, t('10:00'), t('12:00').getTime());
  history = withChange(history, { ...bread, priceCents: 120 }, t('12:00'), t('12:00').getTime());
  history = withChange(history, cake, t('12:00'), t('12:00').getTime());
  const now = [{ ...bread, priceCents: 150 }, { ...cake, active: false }];

  test.each([
    ['before any change', '09:59', 100, true],
    ['at the first change', '10:00', 120, true],
    ['between the changes', '11:30', 120, true],
    ['after the last change', '12:30', 150, false],
  ])('%s', (_case, hhmm, breadCents, cakeActive) => {
    const then = catalogAt(now, history, t(hhmm));
    expect(then.find((p) => p.code === '1001')?.priceCents).toBe(breadCents);
    expect(then.find((p) => p.code === '9001')?.active).toBe(cakeActive);
  });

  test('a product never changed is as it is; the current catalogue is never altered', () => {
    const other = { ...bread, code: '1002', priceCents: 350 };
    expect(catalogAt([...now, other], history, t('09:00')).at(-1)).toBe(other);
    expect(now[0]!.priceCents).toBe(150);
  });
});

describe('bounds', () => {
  test('changes older than a delivered sale can be are dropped, and each product keeps its latest changes', () => {
    const start = t('00:00').getTime();
    let history: PriceChange[] = [];
    for (let i = 0; i < MAX_CHANGES_PER_PRODUCT + 5; i += 1) history = withChange(history, { ...bread, priceCents: 100 + i }, new Date(start + i * 1000), start + i * 1000);
    history = withChange(history, cake, new Date(start), start);
    expect(history.filter((c) => c.code === '1001')).toHaveLength(MAX_CHANGES_PER_PRODUCT);
    // The oldest go: the earliest price kept is the sixth.
    expect(history.find((c) => c.code === '1001')?.before.priceCents).toBe(105);
    const later = start + PRICE_HISTORY_MS + 60_000;
    expect(withChange(history, bread, new Date(later), later).map((c) => c.at)).toEqual([new Date(later).toISOString()]);
  });

  test('only what prices a sale is history; a stored history that is not one reads as none', () => {
    expect(changesPricing(bread, { ...bread, name: 'Pão francês grande', barcode: '7891234010018' })).toBe(false);
    expect([{ priceCents: 90 }, { unit: 'kg' as const }, { category: 'Doces' }, { active: false }].map((patch) => changesPricing(bread, { ...bread, ...patch }))).toEqual([true, true, true, true]);
    expect(reviveHistory({ not: 'a list' })).toEqual([]);
    expect(reviveHistory([{ code: '1001', at: 'ontem', before: bread }, { code: '1001', at: t('10:00').toISOString(), before: bread }, null])).toHaveLength(1);
  });
});
