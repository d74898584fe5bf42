import { usePlatform, type IOutboxCapability } from '@mfe/interface';

import type { CaixaPalette } from './palette';
import { formatMoney } from './rules';
import { useSaleDelivery } from './saleOutbox';
import type { RecordedSale } from './tillSession';

/** The last sale: recorded on the terminal at once, then the back end's number or its refusal. */
export function SaleDone({ sale, outbox, palette }: { sale: RecordedSale; outbox: IOutboxCapability; palette: CaixaPalette }) {
  const { View, Text } = usePlatform();
  const delivery = useSaleDelivery(outbox, sale.reference);
  return (
    <View
      testID="caixa-sale-done"
      data-reference={sale.reference}
      data-delivery={delivery?.state ?? 'pending'}
      style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 12, padding: '12px 16px', borderRadius: palette.radius, background: '#eef7f0', border: '1px solid #cfe6d5' }}
    >
      <View style={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
        <Text style={{ color: '#1b6b35', fontWeight: 700 }}>Venda {sale.reference} registrada.</Text>
        <Text testID="caixa-sale-delivery" style={{ color: delivery?.state === 'parked' ? '#b00020' : palette.muted, fontSize: 13 }}>
          {delivery?.state === 'delivered'
            ? `Recebida pela central${delivery.number ? ` · nº ${delivery.number}` : ''}`
            : delivery?.state === 'parked'
              ? `Precisa de atenção: ${delivery.message}`
              : 'Aguardando envio à central'}
        </Text>
      </View>
      {sale.changeCents > 0 && (
        <View style={{ textAlign: 'right' }}>
          <Text style={{ display: 'block', fontSize: 12, color: palette.muted }}>Troco</Text>
          <Text testID="caixa-change" style={{ fontSize: 26, fontWeight: 800, color: '#1b6b35' }}>
            {formatMoney(sale.changeCents)}
          </Text>
        </View>
      )}
    </View>
  );
}
