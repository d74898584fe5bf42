import { usePlatform } from '@mfe/interface';

import type { CaixaPalette } from './palette';
import { PixQrCode } from './PixQrCode';
import { formatMoney } from './rules';
import { METHOD_LABELS, type PaymentMethod, type TillSession, type TillState } from './tillSession';

const METHOD_KEYS: ReadonlyArray<[PaymentMethod, string]> = [
  ['dinheiro', 'F5'],
  ['cartao', 'F7'],
  ['pix', 'F9'],
];

/** The payment step: the method, what is still owed, the card terminal's wait and the Pix QR code. */
export function PaymentPanel({ session, state, palette, pixPayload }: { session: TillSession; state: TillState; palette: CaixaPalette; pixPayload: (amountCents: number) => string | { error: string } }) {
  const { View, Text, Button } = usePlatform();
  const mode = state.mode;
  const total = state.priced?.totalCents ?? 0;
  const remaining = state.settlement?.remainingCents ?? total;
  const chosen: PaymentMethod = mode.kind === 'pagamento' ? mode.method : mode.kind === 'cartao' ? 'cartao' : mode.kind === 'pix' ? 'pix' : 'dinheiro';
  const pix = mode.kind === 'pix' ? pixPayload(mode.amountCents) : null;
  return (
    <View testID="caixa-payment" data-method={chosen} style={{ display: 'flex', flexDirection: 'column', gap: 14, padding: 20, background: palette.surface, border: `1px solid ${palette.border}`, borderRadius: palette.radius }}>
      <View style={{ display: 'flex', flexDirection: 'row', justifyContent: 'space-between', alignItems: 'baseline' }}>
        <Text semanticTag="h3" style={{ margin: 0, fontSize: 20, fontWeight: 700 }}>
          Pagamento
        </Text>
        <Text style={{ fontSize: 15, color: palette.muted }}>
          Falta <Text style={{ fontWeight: 800, color: palette.text, fontSize: 22 }}>{formatMoney(Math.max(0, remaining))}</Text>
        </Text>
      </View>
      <View role="radiogroup" aria-label="Forma de pagamento" style={{ display: 'flex', flexDirection: 'row', gap: 10 }}>
        {METHOD_KEYS.map(([method, key]) => {
          const active = chosen === method;
          return (
            <Button
              key={method}
              testID={`caixa-method-${method}`}
              role="radio"
              aria-checked={active}
              disabled={mode.kind !== 'pagamento'}
              onPress={() => session.choosePayment(method)}
              style={{
                flex: 1,
                padding: '14px 0',
                borderRadius: 10,
                cursor: 'pointer',
                fontWeight: 700,
                fontSize: 16,
                border: `2px solid ${active ? palette.primary : palette.border}`,
                background: active ? palette.primary : palette.surface,
                color: active ? palette.onPrimary : palette.text,
              }}
            >
              {METHOD_LABELS[method]} <Text style={{ fontSize: 12, opacity: 0.75, fontWeight: 600 }}>{key}</Text>
            </Button>
          );
        })}
      </View>
      {mode.kind === 'cartao' && (
        <View testID="caixa-card-waiting" role="status" style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap: 12, padding: 16, borderRadius: 10, background: palette.background }}>
          <View aria-hidden="true" style={{ width: 18, height: 18, borderRadius: 9, border: `3px solid ${palette.border}`, borderTopColor: palette.primary, animation: 'caixa-spin 0.9s linear infinite' }} />
          <Text style={{ fontWeight: 600 }}>Aguardando maquininha… {formatMoney(mode.amountCents)} no cartão</Text>
        </View>
      )}
      {mode.kind === 'pix' && pix !== null && (
        <View style={{ display: 'flex', flexDirection: 'row', flexWrap: 'wrap', gap: 18, alignItems: 'center' }}>
          {typeof pix === 'string' ? (
            <>
              <PixQrCode payload={pix} sizePx={196} />
              <View style={{ flex: '1 1 220px', minWidth: 0, display: 'flex', flexDirection: 'column', gap: 6 }}>
                <Text style={{ fontSize: 18, fontWeight: 700 }}>Pix de {formatMoney(mode.amountCents)}</Text>
                <Text style={{ color: palette.muted, fontSize: 13 }}>O cliente lê o QR code no aplicativo do banco. Confira o pagamento recebido e tecle Enter.</Text>
                <Text testID="caixa-pix-payload" style={{ fontFamily: 'monospace', fontSize: 10, color: palette.muted, wordBreak: 'break-all' }}>
                  {pix}
                </Text>
              </View>
            </>
          ) : (
            <Text testID="caixa-pix-error" style={{ color: '#b00020' }}>
              Pix indisponível: {pix.error}
            </Text>
          )}
        </View>
      )}
      {state.payments.length === 0 && mode.kind === 'pagamento' && (
        <Text style={{ color: palette.muted, fontSize: 13 }}>Digite o valor recebido e tecle Enter. Só Enter lança o valor que falta.</Text>
      )}
    </View>
  );
}
