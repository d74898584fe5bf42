import type { DesignTokens, DialogButtonTokens } from '../documents/designTokens';

export interface ConfirmButtonStyle {
  background: string;
  color: string;
  borderColor: string;
  borderRadius: number;
  fontSize: number;
  fontWeight: number;
  paddingX: number;
  paddingY: number;
}

export interface ConfirmDialogStyle {
  panel: {
    background: string;
    borderColor: string;
    borderWidth: number;
    borderRadius: number;
    padding: number;
    gap: number;
    minWidth: number;
    maxWidth: number;
    boxShadow: string;
  };
  /** Gap between the lines of the message. */
  lineGap: number;
  /** Gap between the two buttons. */
  buttonGap: number;
  title: { fontSize: number; fontWeight: number; color: string };
  body: { fontSize: number; color: string };
  cancelButton: ConfirmButtonStyle;
  confirmButton: ConfirmButtonStyle;
  dangerButton: ConfirmButtonStyle;
}

const DIALOG_MIN_WIDTH = 320;
const DIALOG_MAX_WIDTH = 480;

const DARK_BORDER = 'rgba(128,132,148,0.35)';
const DARK_TEXT = '#f2f3f7';
const DARK_BUTTON = { borderRadius: 10, fontSize: 14, paddingX: 16, paddingY: 8 };

/** Used before any theme is loaded (for example on the pairing screen). */
export const FALLBACK_CONFIRM_DIALOG_STYLE: ConfirmDialogStyle = {
  panel: {
    background: '#1d1f27',
    borderColor: DARK_BORDER,
    borderWidth: 1,
    borderRadius: 12,
    padding: 24,
    gap: 16,
    minWidth: DIALOG_MIN_WIDTH,
    maxWidth: DIALOG_MAX_WIDTH,
    boxShadow: '0 16px 48px rgba(15,17,21,0.4)',
  },
  lineGap: 4,
  buttonGap: 8,
  title: { fontSize: 17, fontWeight: 600, color: DARK_TEXT },
  body: { fontSize: 14, color: '#9ca1b0' },
  cancelButton: { ...DARK_BUTTON, background: 'transparent', color: DARK_TEXT, borderColor: DARK_BORDER, fontWeight: 500 },
  confirmButton: { ...DARK_BUTTON, background: '#4f6bed', color: '#ffffff', borderColor: 'transparent', fontWeight: 600 },
  dangerButton: { ...DARK_BUTTON, background: '#b3362f', color: '#ffffff', borderColor: 'transparent', fontWeight: 600 },
};

function overlay(base: ConfirmButtonStyle, theme: DialogButtonTokens | undefined): ConfirmButtonStyle {
  return {
    background: theme?.background ?? base.background,
    color: theme?.color ?? base.color,
    borderColor: theme?.borderColor ?? base.borderColor,
    borderRadius: theme?.borderRadius ?? base.borderRadius,
    fontSize: theme?.fontSize ?? base.fontSize,
    fontWeight: theme?.fontWeight ?? base.fontWeight,
    paddingX: theme?.paddingX ?? base.paddingX,
    paddingY: theme?.paddingY ?? base.paddingY,
  };
}

/**
 * The confirmation dialog's look: the theme's `dialog` tokens where given,
 * the base tokens otherwise, and a fixed dark palette without a theme.
 */
export function resolveConfirmDialogStyle(tokens: DesignTokens | null | undefined): ConfirmDialogStyle {
  if (!tokens) return FALLBACK_CONFIRM_DIALOG_STYLE;
  const { colors, borders, spacing, shadows, typography } = tokens;
  const dialog = tokens.dialog ?? {};
  const strongWeight = typography.fontWeightSemibold ?? typography.fontWeightBold;

  const button = {
    borderRadius: borders.radiusMd,
    fontSize: typography.fontSizeSm,
    paddingX: spacing.lg,
    paddingY: spacing.sm,
  };
  const cancelButton = overlay(
    {
      ...button,
      background: 'transparent',
      color: colors.text,
      borderColor: borders.colorDefault,
      fontWeight: typography.fontWeightMedium,
    },
    dialog.cancelButton,
  );
  const confirmButton = overlay(
    { ...button, background: colors.primary, color: colors.onPrimary, borderColor: 'transparent', fontWeight: strongWeight },
    dialog.confirmButton,
  );
  const dangerButton = overlay(
    { ...confirmButton, background: colors.error ?? confirmButton.background },
    dialog.dangerButton,
  );

  return {
    panel: {
      background: dialog.background ?? colors.surface,
      borderColor: dialog.borderColor ?? borders.colorDefault,
      borderWidth: borders.widthThin,
      borderRadius: dialog.borderRadius ?? borders.radiusLg,
      padding: dialog.padding ?? spacing.xl,
      gap: dialog.gap ?? spacing.lg,
      minWidth: dialog.minWidth ?? DIALOG_MIN_WIDTH,
      maxWidth: dialog.maxWidth ?? DIALOG_MAX_WIDTH,
      boxShadow: dialog.boxShadow ?? shadows.lg,
    },
    lineGap: spacing.xs,
    buttonGap: spacing.sm,
    title: {
      fontSize: dialog.title?.fontSize ?? typography.fontSizeLg,
      fontWeight: dialog.title?.fontWeight ?? strongWeight,
      color: dialog.title?.color ?? colors.text,
    },
    body: {
      fontSize: dialog.body?.fontSize ?? typography.fontSizeSm,
      color: dialog.body?.color ?? colors.textSecondary,
    },
    cancelButton,
    confirmButton,
    dangerButton,
  };
}
