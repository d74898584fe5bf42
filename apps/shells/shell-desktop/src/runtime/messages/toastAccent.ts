import type { ColorTokens } from '@mfe/interface';
import type { ShellToastLevel } from '@mfe/shell-messages';

/** The left-border colour of a toast of `level` in the theme. */
export function toastAccentColor(level: ShellToastLevel, colors: ColorTokens): string {
  switch (level) {
    case 'error':
      return colors.error ?? colors.accent ?? colors.secondary ?? colors.primary;
    case 'warning':
      return colors.accent ?? colors.secondary ?? colors.primary;
    case 'success':
      return colors.success ?? colors.primary;
    default:
      return colors.primary;
  }
}
