import { usePlatform } from '@mfe/interface';

import type { CaixaPalette } from './palette';
import { formatMoney, type Product } from './rules';

/**
 * The price table in a drawer over the till's own area (the frame's "main"
 * region): the operator answers "quanto custa?" without leaving the sale.
 */
export function PriceLookupDrawer({ catalog, palette, onClose }: { catalog: readonly Product[]; palette: CaixaPalette; onClose: () => void }) {
  const { View, Text, Button, ScrollView, Overlay } = usePlatform();
  return (
    <Overlay anchor="main" placement="drawer" side="right" width="40%" minWidth={320} onDismiss={onClose}>
      <View
        testID="caixa-price-lookup"
        accessibilityRole="dialog"
        style={{ display: 'flex', flexDirection: 'column', height: '100%', background: palette.surface, color: palette.text, fontFamily: palette.font }}
      >
        <View style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', padding: '14px 16px', borderBottom: `1px solid ${palette.border}` }}>
          <Text semanticTag="h3" style={{ margin: 0, fontSize: 17, fontWeight: 700 }}>
            Consulta de preços
          </Text>
          <Button
            testID="caixa-price-lookup-close"
            accessibilityLabel="Fechar consulta de preços"
            onPress={onClose}
            style={{ border: `1px solid ${palette.border}`, background: palette.surface, borderRadius: 8, padding: '6px 12px', cursor: 'pointer' }}
          >
            Fechar
          </Button>
        </View>
        <ScrollView style={{ flex: 1 }}>
          {catalog.length === 0 && (
            <Text testID="caixa-price-lookup-empty" style={{ display: 'block', padding: '14px 16px', color: palette.muted }}>
              Catálogo indisponível neste momento.
            </Text>
          )}
          {catalog.map((product) => (
            <View
              key={product.code}
              style={{ display: 'flex', flexDirection: 'row', alignItems: 'baseline', gap: 8, padding: '10px 16px', borderBottom: `1px solid ${palette.border}` }}
            >
              <Text style={{ width: 44, color: palette.muted, fontSize: 12 }}>{product.code}</Text>
              <Text style={{ flex: 1 }}>{product.name}</Text>
              <Text style={{ fontWeight: 600 }}>
                {formatMoney(product.priceCents)}
                {product.unit === 'kg' ? '/kg' : ''}
              </Text>
            </View>
          ))}
        </ScrollView>
      </View>
    </Overlay>
  );
}
