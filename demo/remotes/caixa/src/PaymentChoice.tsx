import { PAYMENT_LABELS, type PaymentMethod } from '@mfe/desktop';
import { usePlatform } from '@mfe/interface';

import type { CaixaPalette } from './palette';

const METHODS: PaymentMethod[] = ['dinheiro', 'cartao', 'pix'];

/** How the customer pays; cash opens the drawer. */
export function PaymentChoice({ value, onChange, palette }: { value: PaymentMethod; onChange: (method: PaymentMethod) => void; palette: CaixaPalette }) {
  const { View, Button } = usePlatform();
  return (
    <View role="radiogroup" aria-label="Forma de pagamento" style={{ display: 'flex', flexDirection: 'row', gap: 6 }}>
      {METHODS.map((method) => (
        <Button
          key={method}
          testID={`caixa-payment-${method}`}
          role="radio"
          aria-checked={value === method}
          onPress={() => onChange(method)}
          style={{
            flex: 1,
            padding: '8px 0',
            borderRadius: 8,
            cursor: 'pointer',
            fontWeight: 600,
            border: `1px solid ${value === method ? palette.primary : palette.border}`,
            background: value === method ? palette.primary : palette.surface,
            color: value === method ? palette.onPrimary : palette.text,
          }}
        >
          {PAYMENT_LABELS[method]}
        </Button>
      ))}
    </View>
  );
}
