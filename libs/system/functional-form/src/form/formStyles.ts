import type { DesignTokens, PlatformStyle } from '@mfe/interface';
import { NEUTRAL_ERROR_COLOR, optionalToken, requiredToken } from '../themeTokens';

export interface FormStyles {
  spacingMd: number;
  input: PlatformStyle;
  label: PlatformStyle;
  error: PlatformStyle;
  primary?: string | undefined;
  surface: string;
  fontSizeLg: number;
  radiusMd: number;
}

const num = (value: string | number) => (typeof value === 'number' ? value : Number(value));

/**
 * The tokens a form reads. A theme lacking one of the required ones cannot
 * draw a form and fails at once; `typography.fontSizeMd` may come from
 * `fontSizeBase` and `colors.error` from a neutral red, since valid themes omit them.
 */
export function formStyles(theme: DesignTokens | null | undefined, withSubmit: boolean): FormStyles {
  const sm = num(requiredToken(theme, 'spacing.sm'));
  const md = num(requiredToken(theme, 'spacing.md'));
  const radiusMd = num(requiredToken(theme, 'borders.radiusMd'));
  const radiusLg = requiredToken(theme, 'borders.radiusLg');
  const borderColor = requiredToken(theme, 'borders.colorDefault');
  const surface = String(requiredToken(theme, 'colors.surface'));
  const text = requiredToken(theme, 'colors.text');
  const error = optionalToken(theme, 'colors.error') ?? NEUTRAL_ERROR_COLOR;
  const fontSizeMd = optionalToken(theme, 'typography.fontSizeMd') ?? requiredToken(theme, 'typography.fontSizeBase');
  const fontSizeSm = requiredToken(theme, 'typography.fontSizeSm');
  const fontSizeXs = requiredToken(theme, 'typography.fontSizeXs');
  const primary = withSubmit ? String(requiredToken(theme, 'colors.primary')) : undefined;
  const textSecondary = optionalToken(theme, 'colors.textSecondary') ?? text;
  const surfaceMuted = optionalToken(theme, 'colors.surfaceMuted') ?? surface;
  const fontFamily = optionalToken(theme, 'typography.fontFamilyBody');
  const inset = optionalToken(theme, 'shadows.inset');
  const fontSizeLg = optionalToken(theme, 'typography.fontSizeLg');

  const family: PlatformStyle = fontFamily !== undefined ? { fontFamily: String(fontFamily) } : {};
  return {
    spacingMd: md,
    surface,
    primary,
    radiusMd,
    fontSizeLg: fontSizeLg !== undefined ? num(fontSizeLg) : 16,
    input: {
      width: '100%',
      boxSizing: 'border-box',
      padding: `${sm + 4}px ${sm + 6}px`,
      borderRadius: radiusLg,
      border: `1px solid ${borderColor}`,
      background: String(surfaceMuted),
      boxShadow: inset !== undefined ? String(inset) : 'none',
      fontSize: fontSizeMd,
      color: String(text),
      outline: 'none',
      ...family,
    },
    label: { fontSize: fontSizeSm, fontWeight: 600, color: String(textSecondary), ...family },
    error: { fontSize: fontSizeXs, color: String(error) },
  };
}
