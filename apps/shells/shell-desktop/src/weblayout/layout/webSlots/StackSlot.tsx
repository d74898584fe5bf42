import type { CSSProperties } from 'react';

import { readStyle } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { renderSlotConfigs } from './slotRenderer';
import { useSlotConfig } from './useSlotConfig';

/** Child slots one under the other. */
export function StackSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const style: CSSProperties = {
    display: 'grid',
    gap: config.gap as CSSProperties['gap'],
    alignContent: config.alignContent as CSSProperties['alignContent'],
    ...readStyle(config.style),
  };
  return <div style={style}>{renderSlotConfigs(props, props.slot?.children, 'stack')}</div>;
}
