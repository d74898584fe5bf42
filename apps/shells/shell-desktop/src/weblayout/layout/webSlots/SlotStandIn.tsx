import type { ReactElement } from 'react';
import { useThemeOptional } from '@mfe/interface';

import { readString } from '../jsonValues';
import type { WebSlotProps } from '../types';

/**
 * Drawn for a slot whose renderer this shell does not have yet, so that a
 * layout naming it still draws: a quiet card that names what is missing.
 */
export function slotStandIn(slotName: string): (props: WebSlotProps) => ReactElement {
  function SlotStandIn({ config, slot }: WebSlotProps) {
    const theme = useThemeOptional();
    const title =
      readString(config?.label) ??
      readString(config?.title) ??
      readString(config?.featureId) ??
      readString(config?.domain) ??
      `${slot?.component ?? '?'}::${slot?.variant ?? '?'}`;
    return (
      <div
        data-testid="slot-stand-in"
        data-missing-slot={slotName}
        style={{
          display: 'grid',
          gap: 4,
          padding: '12px 16px',
          borderRadius: theme?.borders?.radiusMd ?? 10,
          border: `1px dashed ${theme?.colors?.border ?? theme?.borders?.colorDefault ?? 'rgba(120,120,120,0.45)'}`,
          background: 'rgba(255,255,255,0.04)',
          minWidth: 0,
        }}
      >
        <span style={{ fontWeight: theme?.typography?.fontWeightMedium ?? 500 }}>{title}</span>
        <span style={{ fontSize: theme?.typography?.fontSizeXs ?? 12, opacity: 0.7 }}>
          {slotName} · {slot ? `${slot.component}::${slot.variant}` : ''} — ainda não disponível neste terminal
        </span>
      </div>
    );
  }
  SlotStandIn.displayName = `StandIn(${slotName})`;
  return SlotStandIn;
}
