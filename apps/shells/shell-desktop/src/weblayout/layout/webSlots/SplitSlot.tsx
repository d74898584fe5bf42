import type { CSSProperties } from 'react';

import { readStyle } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { renderSlotConfigs } from './slotRenderer';
import { useSlotConfig } from './useSlotConfig';

/** Child slots side by side in a grid. */
export function SplitSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const columns = Array.isArray(config.columns) ? config.columns.map(String).join(' ') : '1fr 1fr';
  const style: CSSProperties = {
    display: 'grid',
    gridTemplateColumns: columns,
    gap: config.gap as CSSProperties['gap'],
    alignItems: config.alignItems as CSSProperties['alignItems'],
    maxWidth: config.maxWidth as CSSProperties['maxWidth'],
    width: '100%',
    marginLeft: 'auto',
    marginRight: 'auto',
    ...readStyle(config.style),
  };
  return <div style={style}>{renderSlotConfigs(props, props.slot?.children, 'split')}</div>;
}
