import { usePlatform } from '@mfe/interface';
import { useSyncExternalStore } from 'react';

import type { CaixaPalette } from './palette';
import type { ReceiptDesk } from './receiptPrinting';

/** What happened to the last receipt, and the button that prints it again. */
export function ReceiptNotice({ desk, palette }: { desk: ReceiptDesk; palette: CaixaPalette }) {
  const { View, Text, Button } = usePlatform();
  const state = useSyncExternalStore(desk.subscribe, desk.getState);
  if (state.phase === 'none') return null;
  // A terminal without a receipt printer is told so quietly; a printer that cannot print is an alert.
  const failed = state.phase === 'failed' && state.code !== 'no-printer';
  return (
    <View
      testID="caixa-receipt"
      data-receipt-phase={state.phase}
      data-receipt-job={state.phase === 'printed' && state.jobId !== null ? String(state.jobId) : undefined}
      role={failed ? 'alert' : 'status'}
      style={{
        display: 'flex',
        flexDirection: 'row',
        alignItems: 'center',
        gap: 10,
        margin: '12px 16px 0',
        padding: '10px 12px',
        borderRadius: 8,
        border: `1px solid ${failed ? '#f1b5b5' : palette.border}`,
        background: failed ? '#fdecec' : palette.background,
      }}
    >
      <View style={{ flex: 1, minWidth: 0 }}>
        <Text testID="caixa-receipt-message" style={{ display: 'block', fontWeight: 600, color: failed ? '#9b1c1c' : palette.text }}>
          {state.phase === 'printing' ? 'Imprimindo recibo…' : state.phase === 'printed' ? 'Recibo impresso.' : state.phase === 'failed' ? state.message : ''}
        </Text>
        {failed && (
          <Text style={{ display: 'block', fontSize: 12, color: palette.muted }}>
            A venda {state.receipt.saleNumber ?? state.receipt.reference} está registrada. Resolva e reimprima o recibo.
          </Text>
        )}
      </View>
      <Button
        testID="caixa-receipt-reprint"
        disabled={state.phase === 'printing'}
        onPress={() => void desk.reprint()}
        style={{ border: `1px solid ${palette.border}`, background: palette.surface, color: palette.text, borderRadius: 8, padding: '6px 12px', cursor: 'pointer', whiteSpace: 'nowrap' }}
      >
        Reimprimir último cupom
      </Button>
    </View>
  );
}
