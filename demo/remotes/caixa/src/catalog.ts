export interface Product {
  sku: string;
  name: string;
  /** Price in centavos. */
  priceCents: number;
  unit: 'un' | 'kg';
  category: 'Pães' | 'Doces' | 'Bebidas' | 'Salgados';
}

/** Tile colours of each category on the product grid. */
export const CATEGORY_TINT: Record<Product['category'], { background: string; foreground: string }> = {
  Pães: { background: '#f4e1c6', foreground: '#8a4b1f' },
  Doces: { background: '#f8d7df', foreground: '#9c2f4f' },
  Bebidas: { background: '#d9e8f5', foreground: '#255c8a' },
  Salgados: { background: '#f6e7b8', foreground: '#86621a' },
};

/** Two letters that stand for the product on its tile: "Pão de queijo" → "PQ". */
export function productMonogram(name: string): string {
  const words = name.replace(/\(.*?\)/g, '').split(/\s+/).filter((word) => word.length > 2);
  const letters = (words.length > 1 ? [words[0]!, words[words.length - 1]!] : [name, name.slice(1)]).map((word) => word[0] ?? '');
  return letters.join('').toUpperCase();
}

export const BAKERY_CATALOG: readonly Product[] = [
  { sku: '1001', name: 'Pão francês', priceCents: 100, unit: 'un', category: 'Pães' },
  { sku: '1002', name: 'Pão de queijo', priceCents: 350, unit: 'un', category: 'Pães' },
  { sku: '1003', name: 'Pão integral', priceCents: 1290, unit: 'un', category: 'Pães' },
  { sku: '1004', name: 'Croissant', priceCents: 790, unit: 'un', category: 'Pães' },
  { sku: '2001', name: 'Sonho', priceCents: 650, unit: 'un', category: 'Doces' },
  { sku: '2002', name: 'Bolo de fubá (fatia)', priceCents: 550, unit: 'un', category: 'Doces' },
  { sku: '2003', name: 'Brigadeiro', priceCents: 300, unit: 'un', category: 'Doces' },
  { sku: '3001', name: 'Café coado', priceCents: 500, unit: 'un', category: 'Bebidas' },
  { sku: '3002', name: 'Pingado', priceCents: 600, unit: 'un', category: 'Bebidas' },
  { sku: '3003', name: 'Suco de laranja', priceCents: 900, unit: 'un', category: 'Bebidas' },
  { sku: '4001', name: 'Coxinha', priceCents: 700, unit: 'un', category: 'Salgados' },
  { sku: '4002', name: 'Esfiha de carne', priceCents: 600, unit: 'un', category: 'Salgados' },
];
