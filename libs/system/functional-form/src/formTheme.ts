import { useTheme, type DesignTokens, type PlatformStyle } from '@mfe/interface';

/**
 * Every token the form library draws with, resolved once per theme.
 *
 * Required (a theme without one cannot draw a form and fails at once, naming
 * it): `colors.primary`, `colors.surface`, `colors.text`, `borders.colorDefault`,
 * `borders.radiusMd`, `borders.radiusLg`, `spacing.sm`, `spacing.md`,
 * `typography.fontSizeXs`, `typography.fontSizeSm`, and `typography.fontSizeBase`
 * unless `typography.fontSizeMd` is given.
 *
 * Optional, with these defaults:
 * - `colors.error` → a neutral red (`NEUTRAL_ERROR_COLOR`)
 * - `colors.success` → a neutral green (`NEUTRAL_SUCCESS_COLOR`)
 * - `colors.textSecondary` → `colors.text`
 * - `colors.surfaceMuted` → `colors.surface`
 * - `colors.accent` → `colors.text` for accented text, `colors.primary` for links
 * - `typography.fontSizeMd` → `typography.fontSizeBase`
 * - `typography.fontSizeLg` → 16
 * - `typography.fontFamilyBody` → the page's font; `typography.fontFamilyDisplay` → the body font
 * - `typography.fontWeightMedium` → 500, `typography.fontWeightBold` → 700
 * - `spacing.xs` → 4, `borders.widthThin` → 1, `borders.radiusFull` → 999
 * - `shadows.inset` → no shadow
 */
export interface FormTheme {
  colors: {
    primary: string;
    surface: string;
    surfaceMuted: string;
    text: string;
    textSecondary: string;
    border: string;
    error: string;
    success: string;
    /** Accented text (item labels, the add button's sign). */
    accentText: string;
    link: string;
  };
  spacing: { xs: number; sm: number; md: number };
  radius: { md: number; lg: number; full: number };
  borderWidth: number;
  /** Absent: the page's own font. */
  fonts: { body: string | undefined; display: string | undefined };
  fontSizes: { xs: number; sm: number; md: number; lg: number };
  fontWeights: { medium: number; bold: number };
  shadowInset: string;
  /** The one style of text, number, date, select and multi-line inputs in a form. */
  input: PlatformStyle;
  /** The same style, smaller, for inputs inside a list row or an item editor. */
  compactInput: PlatformStyle;
  label: PlatformStyle;
  errorText: PlatformStyle;
}

/** A neutral red for themes that declare no error colour. */
export const NEUTRAL_ERROR_COLOR = '#c62828';
/** A neutral green for themes that declare no success colour. */
export const NEUTRAL_SUCCESS_COLOR = '#2e7d32';

function tokenAt(tokens: DesignTokens, path: string): string | number | undefined {
  let current: unknown = tokens;
  for (const part of path.split('.')) {
    if (current === null || typeof current !== 'object') return undefined;
    current = (current as Record<string, unknown>)[part];
  }
  return typeof current === 'string' || typeof current === 'number' ? current : undefined;
}

function missing(path: string): Error {
  return new Error(`[functional-form] token de tema obrigatório ausente: '${path}'. Declare-o no design-tokens do tema (fail-fast, sem default).`);
}

function required(tokens: DesignTokens, path: string): string | number {
  const value = tokenAt(tokens, path);
  if (value === undefined || value === '') throw missing(path);
  return value;
}

const text = (tokens: DesignTokens, path: string) => String(required(tokens, path));

function length(tokens: DesignTokens, path: string): number {
  const value = Number(required(tokens, path));
  if (!Number.isFinite(value)) throw missing(path);
  return value;
}

function optionalText(tokens: DesignTokens, path: string): string | undefined {
  const value = tokenAt(tokens, path);
  return value === undefined || value === '' ? undefined : String(value);
}

function optionalLength(tokens: DesignTokens, path: string): number | undefined {
  const value = tokenAt(tokens, path);
  return value === undefined || !Number.isFinite(Number(value)) ? undefined : Number(value);
}

type InputDensity = 'regular' | 'compact';

function inputStyle(theme: Omit<FormTheme, 'input' | 'compactInput' | 'label' | 'errorText'>, density: InputDensity): PlatformStyle {
  const { xs, sm } = theme.spacing;
  const compact = density === 'compact';
  return {
    width: '100%',
    boxSizing: 'border-box',
    padding: compact ? `${xs + 2}px ${sm}px` : `${sm + 4}px ${sm + 6}px`,
    borderRadius: theme.radius.lg,
    border: `${theme.borderWidth}px solid ${theme.colors.border}`,
    background: compact ? theme.colors.surface : theme.colors.surfaceMuted,
    boxShadow: theme.shadowInset,
    ...(theme.fonts.body !== undefined ? { fontFamily: theme.fonts.body } : {}),
    fontSize: compact ? theme.fontSizes.sm : theme.fontSizes.md,
    color: theme.colors.text,
    outline: 'none',
  };
}

function resolve(tokens: DesignTokens): FormTheme {
  const primary = text(tokens, 'colors.primary');
  const surface = text(tokens, 'colors.surface');
  const body = text(tokens, 'colors.text');
  const accent = optionalText(tokens, 'colors.accent');
  const bodyFont = optionalText(tokens, 'typography.fontFamilyBody');
  const base = {
    colors: {
      primary,
      surface,
      surfaceMuted: optionalText(tokens, 'colors.surfaceMuted') ?? surface,
      text: body,
      textSecondary: optionalText(tokens, 'colors.textSecondary') ?? body,
      border: text(tokens, 'borders.colorDefault'),
      error: optionalText(tokens, 'colors.error') ?? NEUTRAL_ERROR_COLOR,
      success: optionalText(tokens, 'colors.success') ?? NEUTRAL_SUCCESS_COLOR,
      accentText: accent ?? body,
      link: accent ?? primary,
    },
    spacing: { xs: optionalLength(tokens, 'spacing.xs') ?? 4, sm: length(tokens, 'spacing.sm'), md: length(tokens, 'spacing.md') },
    radius: {
      md: length(tokens, 'borders.radiusMd'),
      lg: length(tokens, 'borders.radiusLg'),
      full: optionalLength(tokens, 'borders.radiusFull') ?? 999,
    },
    borderWidth: optionalLength(tokens, 'borders.widthThin') ?? 1,
    fonts: { body: bodyFont, display: optionalText(tokens, 'typography.fontFamilyDisplay') ?? bodyFont },
    fontSizes: {
      xs: length(tokens, 'typography.fontSizeXs'),
      sm: length(tokens, 'typography.fontSizeSm'),
      md: optionalLength(tokens, 'typography.fontSizeMd') ?? length(tokens, 'typography.fontSizeBase'),
      lg: optionalLength(tokens, 'typography.fontSizeLg') ?? 16,
    },
    fontWeights: {
      medium: optionalLength(tokens, 'typography.fontWeightMedium') ?? 500,
      bold: optionalLength(tokens, 'typography.fontWeightBold') ?? 700,
    },
    shadowInset: optionalText(tokens, 'shadows.inset') ?? 'none',
  };
  const family: PlatformStyle = base.fonts.body !== undefined ? { fontFamily: base.fonts.body } : {};
  return {
    ...base,
    input: inputStyle(base, 'regular'),
    compactInput: inputStyle(base, 'compact'),
    label: { fontSize: base.fontSizes.sm, fontWeight: 600, color: base.colors.textSecondary, ...family },
    errorText: { fontSize: base.fontSizes.xs, color: base.colors.error },
  };
}

// Themes are immutable documents: one resolution per theme object, released with it.
const resolved = new WeakMap<DesignTokens, FormTheme>();

/** The form's view of `tokens`; a missing required token throws, naming it. */
export function formTheme(tokens: DesignTokens): FormTheme {
  let theme = resolved.get(tokens);
  if (!theme) {
    theme = resolve(tokens);
    resolved.set(tokens, theme);
  }
  return theme;
}

/** The surrounding theme as the form draws it. */
export function useFormTheme(): FormTheme {
  return formTheme(useTheme());
}
