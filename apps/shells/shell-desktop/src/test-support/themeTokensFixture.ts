import type { DesignTokens } from '@mfe/interface';

/** A complete theme for tests of platform UI that reads the ambient theme. */
export function themeTokensFixture(overrides: Partial<DesignTokens> = {}): DesignTokens {
  return {
    colors: {
      primary: '#0050b3',
      secondary: '#595959',
      background: '#fafafa',
      surface: '#ffffff',
      text: '#141414',
      textSecondary: '#5c5c5c',
      onPrimary: '#fefefe',
      error: '#cf1322',
    },
    typography: {
      fontFamilyDisplay: 'Display',
      fontFamilyBody: 'Body',
      fontSizeXs: 11,
      fontSizeSm: 13,
      fontSizeBase: 15,
      fontSizeLg: 19,
      fontSizeXl: 23,
      fontSizeXxl: 31,
      fontWeightNormal: 400,
      fontWeightMedium: 500,
      fontWeightBold: 700,
      fontWeightSemibold: 600,
      lineHeightBase: 1.5,
    },
    spacing: { xs: 4, sm: 8, md: 12, lg: 16, xl: 24, xxl: 36 },
    borders: { radiusSm: 2, radiusMd: 6, radiusLg: 10, radiusFull: 999, widthThin: 1, widthNormal: 2, colorDefault: '#d9d9d9', colorActive: '#1677ff' },
    shadows: { sm: 'none', md: 'none', lg: 'none' },
    assets: { logo: '/logo.svg' },
    iconPack: 'lucide',
    ...overrides,
  };
}
