import { usePlatform } from '@mfe/interface';

import type { CaixaPalette } from './palette';
import { formatMoney, formatWeight } from './rules';
import { METHOD_LABELS, type TillState } from './tillSession';

/** The coupon as the customer sees it: numbered lines, promotions on their line, totals, payments so far. */
export function SaleCoupon({ state, palette, onPrimary }: { state: TillState; palette: CaixaPalette; onPrimary: () => void }) {
  const { View, Text, ScrollView, Button } = usePlatform();
  const paying = state.mode.kind === 'pagamento';
  const busy = state.mode.kind === 'cartao' || state.mode.kind === 'finalizando' || state.mode.kind === 'pix';
  const lines = state.priced?.lines ?? [];
  const units = lines.reduce((sum, line) => sum + (line.unit === 'kg' ? 1 : line.quantity), 0);
  const row = { display: 'flex', flexDirection: 'row', justifyContent: 'space-between', alignItems: 'baseline' } as const;
  return (
    <View
      semanticTag="aside"
      testID="caixa-cart"
      data-entries={state.entries}
      style={{ width: 'min(360px, 38%)', flexShrink: 0, position: 'sticky', top: 8, alignSelf: 'flex-start', maxHeight: 'calc(100vh - 24px)', minHeight: 420, display: 'flex', flexDirection: 'column', background: palette.surface, border: `1px solid ${palette.border}`, borderRadius: palette.radius, overflow: 'hidden' }}
    >
      <View style={{ ...row, padding: '12px 16px', borderBottom: `1px solid ${palette.border}`, background: palette.background }}>
        <Text style={{ fontWeight: 700, fontSize: 16 }}>Cupom</Text>
        <Text testID="caixa-item-count" style={{ color: palette.muted, fontSize: 13 }}>
          {units === 1 ? '1 item' : `${units} itens`}
        </Text>
      </View>
      <ScrollView testID="caixa-lines" style={{ flex: 1, minHeight: 120, overflowY: 'auto' }}>
        {lines.length === 0 ? (
          <Text style={{ display: 'block', padding: 16, color: palette.muted }}>Nenhum item no cupom.</Text>
        ) : (
          lines.map((line, index) => (
            <View
              key={line.code}
              testID={`caixa-line-${line.code}`}
              data-quantity={line.quantity}
              style={{ display: 'flex', flexDirection: 'row', gap: 8, padding: '8px 16px', borderBottom: `1px solid ${palette.border}` }}
            >
              <Text style={{ width: 22, color: palette.muted, fontSize: 12, paddingTop: 2 }}>{String(index + 1).padStart(2, '0')}</Text>
              <View style={{ flex: 1, minWidth: 0 }}>
                <Text style={{ display: 'block', fontWeight: 600 }}>{line.name}</Text>
                <Text style={{ color: palette.muted, fontSize: 12 }}>
                  {line.unit === 'kg' ? `${formatWeight(line.quantity)} × ${formatMoney(line.unitPriceCents)}/kg` : `${line.quantity} × ${formatMoney(line.unitPriceCents)}`}
                </Text>
                {line.promotion && line.discountCents > 0 && (
                  <Text testID={`caixa-line-promo-${line.code}`} style={{ display: 'block', color: '#1b7a3a', fontSize: 12, fontWeight: 600 }}>
                    {line.promotion} −{formatMoney(line.discountCents)}
                  </Text>
                )}
              </View>
              <Text style={{ width: 86, textAlign: 'right', fontWeight: 600 }}>{formatMoney(line.totalCents)}</Text>
            </View>
          ))
        )}
      </ScrollView>
      <View style={{ padding: '12px 16px', borderTop: `1px solid ${palette.border}`, display: 'flex', flexDirection: 'column', gap: 4 }}>
        {state.priced && state.priced.discountCents > 0 && (
          <>
            <View style={row}>
              <Text style={{ color: palette.muted }}>Subtotal</Text>
              <Text testID="caixa-subtotal">{formatMoney(state.priced.grossCents)}</Text>
            </View>
            <View style={row}>
              <Text style={{ color: '#1b7a3a' }}>Descontos</Text>
              <Text testID="caixa-discount" style={{ color: '#1b7a3a', fontWeight: 600 }}>
                −{formatMoney(state.priced.discountCents)}
              </Text>
            </View>
          </>
        )}
        <View style={row}>
          <Text style={{ fontSize: 15, color: palette.muted }}>Total</Text>
          <Text testID="caixa-total" style={{ fontSize: 30, fontWeight: 800 }}>
            {formatMoney(state.priced?.totalCents ?? 0)}
          </Text>
        </View>
        {state.payments.map((payment, index) => (
          <View key={index} style={row}>
            <Text style={{ color: palette.muted, fontSize: 13 }}>{METHOD_LABELS[payment.method]}</Text>
            <Text style={{ fontSize: 13 }}>{formatMoney(payment.amountCents)}</Text>
          </View>
        ))}
        {state.settlement && (
          <View style={row}>
            <Text style={{ fontWeight: 600 }}>{state.settlement.changeCents > 0 ? 'Troco' : 'Falta'}</Text>
            <Text testID="caixa-remaining" style={{ fontWeight: 700, color: state.settlement.changeCents > 0 ? '#1b7a3a' : '#a15c00' }}>
              {formatMoney(state.settlement.changeCents > 0 ? state.settlement.changeCents : state.settlement.remainingCents)}
            </Text>
          </View>
        )}
        {/* The mouse path: into the payment, then the rest in the chosen method. */}
        <Button
          testID="caixa-finish"
          disabled={lines.length === 0 || busy}
          onPress={onPrimary}
          style={{ marginTop: 6, padding: '13px 0', borderRadius: palette.radius, border: 'none', background: palette.primary, color: palette.onPrimary, fontSize: 16, fontWeight: 700, cursor: 'pointer', opacity: lines.length === 0 || busy ? 0.5 : 1 }}
        >
          {state.mode.kind === 'finalizando' ? 'Registrando...' : paying ? 'Receber o que falta' : 'Pagamento (F4)'}
        </Button>
        {state.saleFailure && (
          <Text testID="caixa-sale-failed" role="alert" style={{ color: '#b00020', fontSize: 13 }}>
            {state.saleFailure}
          </Text>
        )}
      </View>
    </View>
  );
}
