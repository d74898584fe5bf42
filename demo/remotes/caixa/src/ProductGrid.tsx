import { usePlatform } from '@mfe/interface';
import { useState } from 'react';

import { formatBRL } from './cart';
import { BAKERY_CATALOG, CATEGORY_TINT, productMonogram, type Product } from './catalog';
import type { CaixaPalette } from './palette';

const CATEGORIES = ['Todos', 'Pães', 'Doces', 'Bebidas', 'Salgados'] as const;
type Category = (typeof CATEGORIES)[number];

export default function ProductGrid({ onPick, palette }: { onPick: (product: Product) => void; palette: CaixaPalette }) {
  const { View, Text } = usePlatform();
  const [category, setCategory] = useState<Category>('Todos');
  const products = category === 'Todos' ? BAKERY_CATALOG : BAKERY_CATALOG.filter((product) => product.category === category);

  return (
    <View testID="caixa-products" style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
      <View accessibilityRole="tablist" style={{ display: 'flex', flexDirection: 'row', gap: 8 }}>
        {CATEGORIES.map((name) => {
          const active = name === category;
          return (
            <View
              key={name}
              accessibilityRole="tab"
              onPress={() => setCategory(name)}
              style={{ padding: '6px 14px', borderRadius: 999, cursor: 'pointer', fontSize: 14, fontWeight: 600, background: active ? palette.primary : palette.surface, color: active ? palette.onPrimary : palette.text, border: `1px solid ${active ? palette.primary : palette.border}` }}
            >
              <Text>{name}</Text>
            </View>
          );
        })}
      </View>
      <View style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(150px, 1fr))', gap: 12 }}>
        {products.map((product) => (
          <View
            key={product.sku}
            testID={`caixa-product-${product.sku}`}
            accessibilityRole="button"
            accessibilityLabel={`Adicionar ${product.name}`}
            onPress={() => onPick(product)}
            hoverStyle={{ borderColor: palette.accent }}
            style={{ display: 'flex', flexDirection: 'column', gap: 6, padding: 14, cursor: 'pointer', background: palette.surface, border: `1px solid ${palette.border}`, borderRadius: palette.radius, boxShadow: '0 1px 2px rgba(60,30,0,0.06)' }}
          >
            <View
              aria-hidden="true"
              style={{ width: 44, height: 44, borderRadius: 12, display: 'flex', alignItems: 'center', justifyContent: 'center', fontWeight: 800, fontSize: 16, letterSpacing: 1, background: CATEGORY_TINT[product.category].background, color: CATEGORY_TINT[product.category].foreground }}
            >
              <Text>{productMonogram(product.name)}</Text>
            </View>
            <Text style={{ fontWeight: 600, fontSize: 15 }}>{product.name}</Text>
            <Text style={{ fontWeight: 700, fontSize: 17, color: palette.primary }}>{formatBRL(product.priceCents)}</Text>
            <Text style={{ fontSize: 12, color: palette.muted }}>
              cód. {product.sku} · {product.unit}
            </Text>
          </View>
        ))}
      </View>
    </View>
  );
}
