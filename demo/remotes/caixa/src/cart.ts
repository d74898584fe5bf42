import type { Product } from './catalog';

export interface CartLine {
  product: Product;
  quantity: number;
}

export function addToCart(lines: readonly CartLine[], product: Product): CartLine[] {
  const existing = lines.find((line) => line.product.sku === product.sku);
  if (!existing) return [...lines, { product, quantity: 1 }];
  return lines.map((line) => (line === existing ? { ...line, quantity: line.quantity + 1 } : line));
}

export function decrementInCart(lines: readonly CartLine[], sku: string): CartLine[] {
  return lines.flatMap((line) => {
    if (line.product.sku !== sku) return [line];
    return line.quantity > 1 ? [{ ...line, quantity: line.quantity - 1 }] : [];
  });
}

export const lineTotalCents = (line: CartLine) => line.product.priceCents * line.quantity;
export const cartTotalCents = (lines: readonly CartLine[]) => lines.reduce((sum, line) => sum + lineTotalCents(line), 0);
export const cartItemCount = (lines: readonly CartLine[]) => lines.reduce((sum, line) => sum + line.quantity, 0);

const BRL = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' });
/** "R$ 12,90" (with the locale's non-breaking space normalised to a plain one). */
export const formatBRL = (cents: number) => BRL.format(cents / 100).replace(/\u00a0/g, ' ');
