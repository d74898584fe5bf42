import { useTheme, type DesignTokens } from '@mfe/interface';
import { useShellErrors, type ShellToastItem } from '@mfe/shell-messages';
import type { CSSProperties } from 'react';

import { toastAccentColor } from './toastAccent';

function toastStyles(tokens: DesignTokens, toast: ShellToastItem) {
  const { spacing, borders, colors, typography, shadows } = tokens;
  const card: CSSProperties = {
    position: 'relative',
    padding: spacing.sm,
    paddingRight: spacing.xl,
    borderRadius: borders.radiusMd,
    width: '100%',
    maxWidth: 380,
    background: colors.surface,
    color: colors.text,
    fontFamily: typography.fontFamilyBody,
    fontSize: typography.fontSizeSm,
    lineHeight: typography.lineHeightBase,
    boxShadow: shadows.md,
    borderLeft: `${borders.widthNormal}px solid ${toastAccentColor(toast.level, colors)}`,
    marginBottom: spacing.sm,
    pointerEvents: 'auto',
  };
  const close: CSSProperties = {
    position: 'absolute',
    top: spacing.xs,
    right: spacing.sm,
    background: 'transparent',
    border: 'none',
    fontSize: typography.fontSizeLg,
    color: colors.textSecondary,
    minWidth: 28,
    minHeight: 28,
    cursor: 'pointer',
  };
  const title: CSSProperties = { fontWeight: typography.fontWeightBold, marginBottom: spacing.xs, marginRight: spacing.lg };
  return { card, close, title };
}

/** The toast stack in the theme's tokens; place it inside the theme provider. */
export function ShellThemedMessageStack({ offsetTop = 0 }: { offsetTop?: number }) {
  const tokens = useTheme();
  const { toasts, dismissToast } = useShellErrors();
  if (toasts.length === 0) return null;
  const container: CSSProperties = {
    position: 'fixed',
    top: tokens.spacing.md + offsetTop,
    left: tokens.spacing.md,
    right: tokens.spacing.md,
    zIndex: 100001,
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-end',
    gap: tokens.spacing.sm,
    pointerEvents: 'none',
  };
  return (
    <div style={container}>
      {toasts.map((toast) => {
        const styles = toastStyles(tokens, toast);
        return (
          <div key={toast.id} role="status" data-testid={`shell-toast-${toast.level}`} style={styles.card}>
            <button type="button" aria-label="Fechar" style={styles.close} onClick={() => dismissToast(toast.id)}>
              ×
            </button>
            {toast.title ? (
              <div data-testid="shell-toast-title" style={styles.title}>
                {toast.title}
              </div>
            ) : null}
            <div data-testid="shell-toast-body">{toast.message}</div>
          </div>
        );
      })}
    </div>
  );
}
