/** Tile colours of the bakery's categories on the product grid; other categories take the neutral one. */
const CATEGORY_TINT: Record<string, { background: string; foreground: string }> = {
  Pães: { background: '#f4e1c6', foreground: '#8a4b1f' },
  Doces: { background: '#f8d7df', foreground: '#9c2f4f' },
  Bebidas: { background: '#d9e8f5', foreground: '#255c8a' },
  Salgados: { background: '#f6e7b8', foreground: '#86621a' },
  Frios: { background: '#e3eedb', foreground: '#3f6b2a' },
};
const NEUTRAL_TINT = { background: '#ece6df', foreground: '#5b4a3c' };

export const categoryTint = (category: string) => CATEGORY_TINT[category] ?? NEUTRAL_TINT;

/** Two letters that stand for the product on its tile: "Pão de queijo" → "PQ". */
export function productMonogram(name: string): string {
  const words = name.replace(/\(.*?\)/g, '').split(/\s+/).filter((word) => word.length > 2);
  const letters = (words.length > 1 ? [words[0]!, words[words.length - 1]!] : [name, name.slice(1)]).map((word) => word[0] ?? '');
  return letters.join('').toUpperCase();
}
