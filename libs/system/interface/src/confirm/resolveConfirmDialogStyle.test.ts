import { describe, expect, it } from 'vitest';
import { sampleTokens } from '../test-support/sampleTokens';
import { resolveConfirmDialogStyle, type ConfirmDialogStyle } from './resolveConfirmDialogStyle';

const darkButton = { borderRadius: 10, fontSize: 14, paddingX: 16, paddingY: 8 };

const FIXED_DARK: ConfirmDialogStyle = {
  panel: {
    background: '#1d1f27',
    borderColor: 'rgba(128,132,148,0.35)',
    borderWidth: 1,
    borderRadius: 12,
    padding: 24,
    gap: 16,
    minWidth: 320,
    maxWidth: 480,
    boxShadow: '0 16px 48px rgba(15,17,21,0.4)',
  },
  lineGap: 4,
  buttonGap: 8,
  title: { fontSize: 17, fontWeight: 600, color: '#f2f3f7' },
  body: { fontSize: 14, color: '#9ca1b0' },
  cancelButton: { ...darkButton, background: 'transparent', color: '#f2f3f7', borderColor: 'rgba(128,132,148,0.35)', fontWeight: 500 },
  confirmButton: { ...darkButton, background: '#4f6bed', color: '#ffffff', borderColor: 'transparent', fontWeight: 600 },
  dangerButton: { ...darkButton, background: '#b3362f', color: '#ffffff', borderColor: 'transparent', fontWeight: 600 },
};

const themedButton = { borderRadius: 5, fontSize: 13, paddingX: 14, paddingY: 6 };

const FROM_BASE_TOKENS: ConfirmDialogStyle = {
  panel: {
    background: '#ffffff',
    borderColor: '#d9d9d9',
    borderWidth: 2,
    borderRadius: 9,
    padding: 22,
    gap: 14,
    minWidth: 320,
    maxWidth: 480,
    boxShadow: 'shadow-lg',
  },
  lineGap: 3,
  buttonGap: 6,
  title: { fontSize: 19, fontWeight: 620, color: '#141414' },
  body: { fontSize: 13, color: '#5c5c5c' },
  cancelButton: { ...themedButton, background: 'transparent', color: '#141414', borderColor: '#d9d9d9', fontWeight: 510 },
  confirmButton: { ...themedButton, background: '#0050b3', color: '#fefefe', borderColor: 'transparent', fontWeight: 620 },
  dangerButton: { ...themedButton, background: '#cf1322', color: '#fefefe', borderColor: 'transparent', fontWeight: 620 },
};

describe('resolveConfirmDialogStyle', () => {
  it('uses the fixed dark palette before a theme exists', () => {
    expect(resolveConfirmDialogStyle(null)).toEqual(FIXED_DARK);
  });

  it('builds a complete style from the base tokens of a theme without dialog tokens', () => {
    expect(resolveConfirmDialogStyle(sampleTokens())).toEqual(FROM_BASE_TOKENS);
  });

  it("takes every value the theme's dialog tokens give; danger starts from the resolved confirm button", () => {
    const tokens = sampleTokens({
      dialog: {
        background: '#fffbe6',
        borderRadius: 0,
        maxWidth: 600,
        title: { color: '#ad4e00' },
        body: { fontSize: 12 },
        confirmButton: { borderRadius: 20, color: '#000000' },
        dangerButton: { fontWeight: 800 },
      },
    });
    const style = resolveConfirmDialogStyle(tokens);
    expect(style.panel).toMatchObject({ background: '#fffbe6', borderRadius: 0, maxWidth: 600, minWidth: 320, padding: 22 });
    expect(style.title).toEqual({ fontSize: 19, fontWeight: 620, color: '#ad4e00' });
    expect(style.body).toEqual({ fontSize: 12, color: '#5c5c5c' });
    expect(style.confirmButton).toMatchObject({ background: '#0050b3', color: '#000000', borderRadius: 20 });
    expect(style.dangerButton).toMatchObject({ background: '#cf1322', color: '#000000', borderRadius: 20, fontWeight: 800 });
  });

  it('falls back to bold without a semibold weight, and to the confirm background without an error colour', () => {
    const base = sampleTokens();
    const { fontWeightSemibold: _semibold, ...typography } = base.typography;
    const { error: _error, ...colors } = base.colors;
    const style = resolveConfirmDialogStyle({ ...base, typography, colors });
    expect(style.title.fontWeight).toBe(700);
    expect(style.confirmButton.fontWeight).toBe(700);
    expect(style.dangerButton.background).toBe('#0050b3');
  });
});
