import { describe, expect, it } from 'vitest';

import type { PricedSale, Product, PromotionRule } from './index.mjs';
import { createPricer, isWindowOpen, lineGross, priceSale, promotionRuleProblem } from './pricing.mjs';

const product = (code: string, name: string, category: string, priceCents: number, unit: 'un' | 'kg' = 'un', active = true): Product => ({
  code,
  barcode: null,
  name,
  category,
  unit,
  priceCents,
  active,
});

const CATALOG: Product[] = [
  product('1002', 'Pão de queijo', 'Pães', 350),
  product('3001', 'Café coado', 'Bebidas', 500),
  product('2001', 'Sonho', 'Doces', 650),
  product('2009', 'Quindim', 'Doces', 355),
  product('5001', 'Queijo minas', 'Frios', 4990, 'kg'),
  product('9999', 'Pão velho', 'Pães', 100, 'un', false),
];

const COMBO: PromotionRule = {
  kind: 'combo',
  id: 'cafe-da-manha',
  label: 'Café + pão de queijo',
  items: [
    { code: '3001', quantity: 1 },
    { code: '1002', quantity: 1 },
  ],
  priceCents: 790,
  window: { from: '06:00', to: '10:00' },
};
const SWEETS: PromotionRule = {
  kind: 'category-percent',
  id: 'doces-tarde',
  label: 'Doces 10% à tarde',
  category: 'Doces',
  percent: 10,
  window: { from: '14:00', to: '18:00', weekdays: [1, 2, 3, 4, 5] },
};
const RULES = [COMBO, SWEETS];

// Brasília is UTC-3: 09:30 there is 12:30 UTC. 2026-12-16 is a Wednesday.
const MORNING = new Date('2026-12-16T12:30:00Z');
const AFTERNOON = new Date('2026-12-16T18:00:00Z');

function priced(items: Array<{ code: string; quantity: number }>, at: Date, rules: PromotionRule[] = RULES): PricedSale {
  const sale = priceSale(items, CATALOG, rules, at);
  if ('error' in sale) throw new Error(sale.error);
  expect(sale.totalCents).toBe(sale.grossCents - sale.discountCents);
  expect(sale.totalCents).toBe(sale.lines.reduce((sum, line) => sum + line.totalCents, 0));
  return sale;
}

describe('line values', () => {
  it.each([
    [350, 1747], // 1746.5 rounds up
    [333, 1662], // 1661.67
    [100, 499],
    [1, 5], // 4.99
  ])('a weighed line of %i g of a R$ 49,90/kg product costs %i', (grams, cents) => {
    expect(lineGross(CATALOG[4]!, grams)).toBe(cents);
  });
});

describe('promotions', () => {
  it('sells the set for the combo price and shares the discount by regular price, the odd centavo to the largest remainder', () => {
    const sale = priced(
      [
        { code: '3001', quantity: 2 },
        { code: '1002', quantity: 1 },
      ],
      MORNING,
    );
    // 1000 + 350 regular; one set: 850 → 790, 60 off shared 35.3 / 24.7.
    expect(sale.lines.map((line) => [line.grossCents, line.discountCents, line.promotion])).toEqual([
      [1000, 35, 'Café + pão de queijo'],
      [350, 25, 'Café + pão de queijo'],
    ]);
    expect(sale.totalCents).toBe(1290);
  });

  it('takes a set from the earliest lines and as many sets as the sale holds', () => {
    const sale = priced(
      [
        { code: '3001', quantity: 1 },
        { code: '1002', quantity: 3 },
        { code: '3001', quantity: 1 },
        { code: '3001', quantity: 1 },
      ],
      MORNING,
    );
    expect(sale.discountCents).toBe(3 * 60);
    // 180 shared over 500, 1050, 500, 500: 35.29, 74.12, 35.29, 35.29; the odd centavo to the first café.
    expect(sale.lines.map((line) => line.discountCents)).toEqual([36, 74, 35, 35]);
  });

  it('gives nothing outside the window and nothing for an incomplete set', () => {
    expect(priced([{ code: '3001', quantity: 1 }, { code: '1002', quantity: 1 }], new Date('2026-12-16T13:00:00Z')).discountCents).toBe(0);
    expect(priced([{ code: '3001', quantity: 4 }], MORNING).discountCents).toBe(0);
  });

  it('takes a percentage off a category inside its window, rounded half up per line', () => {
    const sale = priced(
      [
        { code: '2001', quantity: 3 },
        { code: '2009', quantity: 1 },
        { code: '3001', quantity: 1 },
      ],
      AFTERNOON,
    );
    expect(sale.lines.map((line) => [line.discountCents, line.promotion])).toEqual([
      [195, 'Doces 10% à tarde'],
      [36, 'Doces 10% à tarde'], // 35.5
      [0, null],
    ]);
    // Saturday afternoon and weekday morning: no percentage.
    expect(priced([{ code: '2001', quantity: 1 }], new Date('2026-12-19T18:00:00Z')).discountCents).toBe(0);
    expect(priced([{ code: '2001', quantity: 1 }], MORNING).discountCents).toBe(0);
  });

  it('gives the units a combo left the best open percentage of their category', () => {
    const bread: PromotionRule[] = [
      COMBO,
      { kind: 'category-percent', id: 'paes-5', label: 'Pães 5%', category: 'Pães', percent: 5 },
      { kind: 'category-percent', id: 'paes-20', label: 'Pães 20%', category: 'Pães', percent: 20 },
    ];
    const sale = priced(
      [
        { code: '1002', quantity: 3 },
        { code: '3001', quantity: 1 },
      ],
      MORNING,
      bread,
    );
    // 1 unit in the combo (25 of its 60), 2 units × 350 × 20% = 140.
    expect(sale.lines[0]).toMatchObject({ discountCents: 25 + 140, promotion: 'Café + pão de queijo + Pães 20%' });
  });

  it('reads windows in the shop time, across midnight too', () => {
    const late = { from: '22:00', to: '02:00' };
    expect(isWindowOpen(late, new Date('2026-12-17T04:30:00Z'))).toBe(true); // 01:30
    expect(isWindowOpen(late, new Date('2026-12-17T05:00:00Z'))).toBe(false); // 02:00
    expect(isWindowOpen({ from: '09:00', to: '10:00', utcOffsetMinutes: 0 }, new Date('2026-12-16T09:30:00Z'))).toBe(true);
  });

  it.each([
    [{ ...COMBO, kind: 'leve-3' }, 'tipo de promoção desconhecido'],
    [{ ...COMBO, items: [] }, 'sem itens'],
    [{ ...COMBO, priceCents: 0 }, 'preço inválido'],
    [{ ...COMBO, window: { from: '6h', to: '10:00' } }, 'horário inválido'],
    [{ ...SWEETS, percent: 101 }, 'percentual inválido'],
    [{ ...SWEETS, id: '' }, 'identificador'],
  ])('names what is wrong with a bad rule (%#) and never applies it', (rule, problem) => {
    expect(promotionRuleProblem(rule)).toContain(problem);
    expect(priced([{ code: '2001', quantity: 1 }, { code: '3001', quantity: 1 }, { code: '1002', quantity: 1 }], MORNING, [rule as PromotionRule]).discountCents).toBe(0);
  });
});

describe('sales that cannot be priced', () => {
  it.each([
    [[], 'Venda sem itens'],
    [[{ code: '7890000000000', quantity: 1 }], 'Produto não encontrado: 7890000000000'],
    [[{ code: '9999', quantity: 1 }], 'Produto inativo: Pão velho'],
    [[{ code: '1002', quantity: 0 }], 'Quantidade inválida para Pão de queijo'],
    [[{ code: '1002', quantity: 1.5 }], 'Quantidade inválida para Pão de queijo'],
    [[{ code: '5001', quantity: 50_001 }], 'Peso inválido para Queijo minas'],
    [Array.from({ length: 201 }, () => ({ code: '1002', quantity: 1 })), 'Venda com mais de 200 itens'],
  ])('refuses case %# with the operator message', (items, error) => {
    expect(priceSale(items, CATALOG, RULES, MORNING)).toEqual({ error });
  });
});

describe('a pricer kept across scans', () => {
  it('prices every sale as priceSale does, whatever it priced before, and keeps the catalogue it was made with', () => {
    const catalog = [...CATALOG];
    const pricer = createPricer(catalog, RULES);
    // The same combo sale twice, a bigger one in between: units a combo took must not stay taken.
    const sales = [
      [{ code: '3001', quantity: 1 }, { code: '1002', quantity: 1 }],
      [{ code: '3001', quantity: 2 }, { code: '1002', quantity: 3 }, { code: '2001', quantity: 1 }],
      [{ code: '3001', quantity: 1 }, { code: '1002', quantity: 1 }],
    ];
    for (const at of [MORNING, AFTERNOON]) for (const items of sales) expect(pricer(items, at)).toEqual(priceSale(items, CATALOG, RULES, at));
    catalog.length = 0;
    expect(pricer(sales[0]!, MORNING)).toEqual(priceSale(sales[0]!, CATALOG, RULES, MORNING));
  });
});
