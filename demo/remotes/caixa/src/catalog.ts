export interface Product {
  sku: string;
  name: string;
  /** Price in centavos. */
  priceCents: number;
  unit: 'un' | 'kg';
  category: 'Pães' | 'Doces' | 'Bebidas' | 'Salgados';
  emoji: string;
}

export const BAKERY_CATALOG: readonly Product[] = [
  { sku: '1001', name: 'Pão francês', priceCents: 100, unit: 'un', category: 'Pães', emoji: '🥖' },
  { sku: '1002', name: 'Pão de queijo', priceCents: 350, unit: 'un', category: 'Pães', emoji: '🧀' },
  { sku: '1003', name: 'Pão integral', priceCents: 1290, unit: 'un', category: 'Pães', emoji: '🍞' },
  { sku: '1004', name: 'Croissant', priceCents: 790, unit: 'un', category: 'Pães', emoji: '🥐' },
  { sku: '2001', name: 'Sonho', priceCents: 650, unit: 'un', category: 'Doces', emoji: '🍩' },
  { sku: '2002', name: 'Bolo de fubá (fatia)', priceCents: 550, unit: 'un', category: 'Doces', emoji: '🍰' },
  { sku: '2003', name: 'Brigadeiro', priceCents: 300, unit: 'un', category: 'Doces', emoji: '🍫' },
  { sku: '3001', name: 'Café coado', priceCents: 500, unit: 'un', category: 'Bebidas', emoji: '☕' },
  { sku: '3002', name: 'Pingado', priceCents: 600, unit: 'un', category: 'Bebidas', emoji: '🥛' },
  { sku: '3003', name: 'Suco de laranja', priceCents: 900, unit: 'un', category: 'Bebidas', emoji: '🍊' },
  { sku: '4001', name: 'Coxinha', priceCents: 700, unit: 'un', category: 'Salgados', emoji: '🍗' },
  { sku: '4002', name: 'Esfiha de carne', priceCents: 600, unit: 'un', category: 'Salgados', emoji: '🥟' },
];
