import { readStyle } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { useSlotConfig } from './useSlotConfig';

/** The screen's outlet, where a region places it. */
export function MfeContainer(props: WebSlotProps) {
  const config = useSlotConfig(props);
  return <div style={readStyle(config.style)}>{props.children}</div>;
}
