import type { DesignTokens } from '@mfe/interface';

/** A valid theme that omits `typography.fontSizeMd` and `colors.error`, as many real themes do. */
export function formTokens(): DesignTokens {
  return {
    colors: {
      primary: '#0050b3',
      secondary: '#595959',
      background: '#fafafa',
      surface: '#ffffff',
      text: '#141414',
      textSecondary: '#5c5c5c',
      onPrimary: '#fefefe',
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
      lineHeightBase: 1.5,
    },
    spacing: { xs: 3, sm: 6, md: 10, lg: 14, xl: 22, xxl: 36 },
    borders: { radiusSm: 2, radiusMd: 5, radiusLg: 9, radiusFull: 999, widthThin: 2, widthNormal: 3, colorDefault: '#d9d9d9', colorActive: '#1677ff' },
    shadows: { sm: 'shadow-sm', md: 'shadow-md', lg: 'shadow-lg' },
    assets: { logo: '/logo.svg' },
    iconPack: 'lucide',
  } as DesignTokens;
}
