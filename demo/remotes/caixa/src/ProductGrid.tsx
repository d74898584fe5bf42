import { usePlatform } from '@mfe/interface';
import { memo, useMemo, useState } from 'react';

import { categoryTint, productMonogram } from './catalog';
import type { CaixaPalette } from './palette';
import { formatMoney, type Product } from './rules';

const ALL = 'Todos';

/** The mouse path: the active products by category, a tap adds one (or asks the weight). */
function ProductGrid({ catalog, onPick, palette }: { catalog: readonly Product[]; onPick: (product: Product) => void; palette: CaixaPalette }) {
  const { View, Text } = usePlatform();
  const [category, setCategory] = useState(ALL);
  const active = useMemo(() => catalog.filter((product) => product.active), [catalog]);
  const categories = useMemo(() => [ALL, ...new Set(active.map((product) => product.category))], [active]);
  const products = category === ALL ? active : active.filter((product) => product.category === category);

  return (
    <View testID="caixa-products" style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
      <View accessibilityRole="tablist" style={{ display: 'flex', flexDirection: 'row', flexWrap: 'wrap', gap: 8 }}>
        {categories.map((name) => {
          const chosen = name === category;
          return (
            <View
              key={name}
              accessibilityRole="tab"
              onPress={() => setCategory(name)}
              style={{ padding: '6px 14px', borderRadius: 999, cursor: 'pointer', fontSize: 14, fontWeight: 600, background: chosen ? palette.primary : palette.surface, color: chosen ? palette.onPrimary : palette.text, border: `1px solid ${chosen ? palette.primary : palette.border}` }}
            >
              <Text>{name}</Text>
            </View>
          );
        })}
      </View>
      <View style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(138px, 1fr))', gap: 10 }}>
        {products.map((product) => {
          const tint = categoryTint(product.category);
          return (
            <View
              key={product.code}
              testID={`caixa-product-${product.code}`}
              accessibilityRole="button"
              accessibilityLabel={`Adicionar ${product.name}`}
              onPress={() => onPick(product)}
              hoverStyle={{ borderColor: palette.accent }}
              style={{ display: 'flex', flexDirection: 'column', gap: 4, padding: 12, cursor: 'pointer', background: palette.surface, border: `1px solid ${palette.border}`, borderRadius: palette.radius, boxShadow: '0 1px 2px rgba(60,30,0,0.06)' }}
            >
              <View style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between' }}>
                <View
                  aria-hidden="true"
                  style={{ width: 38, height: 38, borderRadius: 10, display: 'flex', alignItems: 'center', justifyContent: 'center', fontWeight: 800, fontSize: 14, letterSpacing: 1, background: tint.background, color: tint.foreground }}
                >
                  <Text>{productMonogram(product.name)}</Text>
                </View>
                {product.unit === 'kg' && <Text style={{ fontSize: 11, fontWeight: 700, color: tint.foreground, background: tint.background, borderRadius: 6, padding: '2px 6px' }}>PESO</Text>}
              </View>
              <Text style={{ fontWeight: 600, fontSize: 14, lineHeight: 1.25 }}>{product.name}</Text>
              <Text style={{ fontWeight: 700, fontSize: 16, color: palette.primary }}>
                {formatMoney(product.priceCents)}
                {product.unit === 'kg' ? '/kg' : ''}
              </Text>
              <Text style={{ fontSize: 11, color: palette.muted }}>cód. {product.code}</Text>
            </View>
          );
        })}
      </View>
    </View>
  );
}

// Drawn again only when the catalogue changes, not at every scan.
export default memo(ProductGrid);
