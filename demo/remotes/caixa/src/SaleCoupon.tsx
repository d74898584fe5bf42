import { usePlatform } from '@mfe/interface';
import { useLayoutEffect, useRef } from 'react';

import { CouponLine } from './CouponLine';
import type { CaixaPalette } from './palette';
import { formatMoney, type PricedLine } from './rules';
import { METHOD_LABELS, type TillState } from './tillSession';

/** The line a change of the coupon added or changed (the first such), if any. */
export function touchedLine(before: readonly PricedLine[], after: readonly PricedLine[]): string | null {
  const quantities = new Map(before.map((line) => [line.code, line.quantity]));
  return after.find((line) => quantities.get(line.code) !== line.quantity)?.code ?? null;
}

/** Keeps the line the last scan touched in sight: one measurement per drawn change, none for an unchanged coupon. */
function useLineInSight(lines: readonly PricedLine[]) {
  const scroller = useRef<HTMLDivElement | null>(null);
  const shown = useRef<readonly PricedLine[]>([]);
  useLayoutEffect(() => {
    const code = touchedLine(shown.current, lines);
    shown.current = lines;
    const box = scroller.current;
    const row = code === null ? null : box?.querySelector(`[data-testid="caixa-line-${CSS.escape(code)}"]`);
    if (!box || !row) return;
    const inner = box.getBoundingClientRect();
    const line = row.getBoundingClientRect();
    if (line.bottom > inner.bottom) box.scrollTop += line.bottom - inner.bottom;
    else if (line.top < inner.top) box.scrollTop -= inner.top - line.top;
  }, [lines]);
  return scroller;
}

const NO_LINES: readonly PricedLine[] = [];

/** The coupon as the customer sees it: numbered lines, promotions on their line, totals, payments so far. */
export function SaleCoupon({ state, palette, onPrimary }: { state: TillState; palette: CaixaPalette; onPrimary: () => void }) {
  const { View, Text, ScrollView, Button } = usePlatform();
  const paying = state.mode.kind === 'pagamento';
  const busy = state.mode.kind === 'cartao' || state.mode.kind === 'finalizando' || state.mode.kind === 'pix';
  const lines = state.priced?.lines ?? NO_LINES;
  const scroller = useLineInSight(lines);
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
      <ScrollView ref={scroller} testID="caixa-lines" style={{ flex: 1, minHeight: 120, overflowY: 'auto', display: 'block' }}>
        {lines.length === 0 ? (
          <Text style={{ display: 'block', padding: 16, color: palette.muted }}>Nenhum item no cupom.</Text>
        ) : (
          lines.map((line, index) => <CouponLine key={line.code} line={line} number={index + 1} palette={palette} />)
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
