import type { ColorTokens } from '@mfe/interface';
import type { ShellToastLevel } from '@mfe/shell-messages';
import { expect, test } from 'vitest';

import { toastAccentColor } from './toastAccent';

const base: ColorTokens = {
  primary: 'primary',
  secondary: 'secondary',
  background: 'bg',
  surface: 'surface',
  text: 'text',
  textSecondary: 'text2',
  onPrimary: 'on',
};

test.each<[ShellToastLevel, Partial<ColorTokens>, string]>([
  ['error', { error: 'error', accent: 'accent' }, 'error'],
  ['error', { accent: 'accent' }, 'accent'],
  ['error', {}, 'secondary'],
  ['warning', { accent: 'accent', error: 'error' }, 'accent'],
  ['warning', {}, 'secondary'],
  ['success', { success: 'success' }, 'success'],
  ['success', {}, 'primary'],
  ['info', { accent: 'accent', success: 'success' }, 'primary'],
])('%s with %o → %s', (level, colors, expected) => {
  expect(toastAccentColor(level, { ...base, ...colors })).toBe(expected);
});
