import type { DesignTokens } from '@mfe/interface';
import { sampleTokens } from '@mfe/interface/test-support/sampleTokens';
import { describe, expect, it } from 'vitest';
import { formTheme, NEUTRAL_ERROR_COLOR, NEUTRAL_SUCCESS_COLOR } from './formTheme';
import { formTokens } from './test-support/tokens';

function without(path: string): DesignTokens {
  const tokens = structuredClone(sampleTokens());
  const [group, key] = path.split('.') as [string, string];
  delete (tokens as unknown as Record<string, Record<string, unknown>>)[group]![key];
  return tokens;
}

describe('formTheme', () => {
  it.each(['colors.primary', 'colors.surface', 'borders.colorDefault', 'borders.radiusLg', 'spacing.sm', 'typography.fontSizeXs', 'typography.fontSizeBase'])(
    'refuses a theme without the required %s, naming it',
    (path) => {
      expect(() => formTheme(without(path))).toThrow(
        `[functional-form] token de tema obrigatório ausente: '${path}'. Declare-o no design-tokens do tema (fail-fast, sem default).`,
      );
    },
  );

  it('gives the documented defaults for the optional tokens a theme leaves out', () => {
    const theme = formTheme(formTokens());
    expect(theme.colors).toMatchObject({
      error: NEUTRAL_ERROR_COLOR,
      success: NEUTRAL_SUCCESS_COLOR,
      surfaceMuted: '#ffffff',
      accentText: '#141414',
      link: '#0050b3',
    });
    expect(theme.fontSizes.md).toBe(15);
    expect(theme.shadowInset).toBe('none');
    expect(theme.errorText).toEqual({ fontSize: 11, color: NEUTRAL_ERROR_COLOR });

    // The least a theme may declare and still draw a form.
    const least = {
      colors: { primary: '#a0522d', surface: '#fff', text: '#222' },
      typography: { fontSizeXs: 11, fontSizeSm: 13, fontSizeBase: 15 },
      spacing: { sm: 8, md: 16 },
      borders: { radiusMd: 8, radiusLg: 12, colorDefault: '#ddd' },
    } as unknown as DesignTokens;
    const bare = formTheme(least);
    expect(bare.colors.textSecondary).toBe('#222');
    expect(bare).toMatchObject({
      spacing: { xs: 4 },
      radius: { full: 999 },
      borderWidth: 1,
      fonts: { body: undefined, display: undefined },
      fontSizes: { md: 15, lg: 16 },
      fontWeights: { medium: 500, bold: 700 },
    });
    expect(bare.input).not.toHaveProperty('fontFamily');
  });

  it('takes the optional tokens a theme declares over the defaults', () => {
    const base = sampleTokens();
    const theme = formTheme({
      ...base,
      colors: { ...base.colors, success: '#00aa00', surfaceMuted: '#eeeeee', accent: '#ff8800' },
      typography: { ...base.typography, fontSizeMd: 17 },
      shadows: { ...base.shadows, inset: 'inset 0 1px 0 #000' },
    });
    expect(theme.colors).toMatchObject({ error: '#cf1322', success: '#00aa00', surfaceMuted: '#eeeeee', accentText: '#ff8800', link: '#ff8800' });
    expect(theme.input).toMatchObject({ fontSize: 17, background: '#eeeeee', boxShadow: 'inset 0 1px 0 #000', border: '2px solid #d9d9d9' });
    expect(theme.compactInput).toMatchObject({ fontSize: 13, background: '#ffffff', boxShadow: 'inset 0 1px 0 #000', border: '2px solid #d9d9d9' });
  });

  it('resolves a theme once and a new theme afresh', () => {
    const tokens = sampleTokens();
    expect(formTheme(tokens)).toBe(formTheme(tokens));
    const changed = { ...tokens, spacing: { ...tokens.spacing, md: 40 } };
    expect(formTheme(changed).spacing.md).toBe(40);
  });
});
