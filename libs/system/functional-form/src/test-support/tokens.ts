import type { DesignTokens } from '@mfe/interface';
import { sampleTokens } from '@mfe/interface/test-support/sampleTokens';

/** A valid theme that omits `typography.fontSizeMd` and `colors.error`, as many real themes do. */
export function formTokens(): DesignTokens {
  const tokens = sampleTokens();
  const { error: _error, ...colors } = tokens.colors;
  const { fontWeightSemibold: _semibold, ...typography } = tokens.typography;
  return { ...tokens, colors, typography } as DesignTokens;
}
