import { usePlatform } from '@mfe/interface';
import { memo } from 'react';

import type { CaixaPalette } from './palette';
import { formatMoney, formatWeight, type PricedLine } from './rules';

interface CouponLineProps {
  line: PricedLine;
  number: number;
  palette: CaixaPalette;
}

/** One line of the coupon. */
function CouponLineView({ line, number, palette }: CouponLineProps) {
  const { View, Text } = usePlatform();
  return (
    <View
      testID={`caixa-line-${line.code}`}
      data-quantity={line.quantity}
      // A long coupon lays out and paints only the lines in sight.
      style={{ display: 'flex', flexDirection: 'row', gap: 8, padding: '8px 16px', borderBottom: `1px solid ${palette.border}`, contentVisibility: 'auto', containIntrinsicSize: 'auto 58px' }}
    >
      <Text style={{ width: 22, color: palette.muted, fontSize: 12, paddingTop: 2 }}>{String(number).padStart(2, '0')}</Text>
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
  );
}

/** Lines are priced again at every scan: a line is drawn again only when what it shows changed. */
export function sameLine(a: PricedLine, b: PricedLine): boolean {
  if (a === b) return true;
  const keys = Object.keys(a) as (keyof PricedLine)[];
  return keys.length === Object.keys(b).length && keys.every((key) => a[key] === b[key]);
}

export const CouponLine = memo(CouponLineView, (before, after) => before.number === after.number && before.palette === after.palette && sameLine(before.line, after.line));
