import type { DesignTokens } from '../documents/designTokens';

/** A complete theme with distinct values, so that each resolved style shows where it came from. */
export function sampleTokens(overrides: Partial<DesignTokens> = {}): DesignTokens {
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
      fontWeightMedium: 510,
      fontWeightBold: 700,
      fontWeightSemibold: 620,
      lineHeightBase: 1.5,
    },
    spacing: { xs: 3, sm: 6, md: 10, lg: 14, xl: 22, xxl: 36 },
    borders: {
      radiusSm: 2,
      radiusMd: 5,
      radiusLg: 9,
      radiusFull: 999,
      widthThin: 2,
      widthNormal: 3,
      colorDefault: '#d9d9d9',
      colorActive: '#1677ff',
    },
    shadows: { sm: 'shadow-sm', md: 'shadow-md', lg: 'shadow-lg' },
    assets: { logo: '/logo.svg' },
    iconPack: 'lucide',
    ...overrides,
  };
}
