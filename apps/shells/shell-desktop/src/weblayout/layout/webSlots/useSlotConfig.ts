import { useThemeOptional } from '@mfe/interface';

import { asRecord } from '../jsonValues';
import { resolveThemeReferences } from '../resolveThemeReferences';
import type { WebSlotProps } from '../types';

/** The slot's configuration with its theme references resolved. */
export function useSlotConfig({ config }: WebSlotProps): Record<string, unknown> {
  const tokens = useThemeOptional();
  return resolveThemeReferences(asRecord(config), tokens);
}
