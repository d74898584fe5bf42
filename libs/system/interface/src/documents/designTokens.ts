/**
 * The theme's design tokens as the configuration service sends them.
 * Colours are CSS colour text; lengths, weights and sizes are numbers (pixels
 * for lengths); shadows are CSS shadow text.
 */

export interface ColorTokens {
  primary: string;
  secondary: string;
  background: string;
  surface: string;
  text: string;
  textSecondary: string;
  /** Content colour drawn on `primary`. */
  onPrimary: string;
  accent?: string;
  accentAlt?: string;
  surfaceAlt?: string;
  border?: string;
  primaryDark?: string;
  primaryAlt?: string;
  secondaryAlt?: string;
  error?: string;
  warning?: string;
  success?: string;
  headerBg?: string;
  headerText?: string;
  topBarBg?: string;
  topBarText?: string;
  surfaceWarm?: string;
  surfaceMuted?: string;
  surfaceRaised?: string;
  textMuted?: string;
  borderSubtle?: string;
  primaryGlossy?: string;
  successLight?: string;
  warningLight?: string;
}

export interface FontSources {
  display?: string;
  body?: string;
  bodySemibold?: string;
  bodyBold?: string;
}

export interface FontFace {
  /** Name used in the font-family tokens. */
  family: string;
  /** Same-origin URL of the font file. */
  src: string;
  /** A weight, or a range such as "100 800". */
  weight?: number | string;
  style?: string;
  /** Defaults to "swap". */
  display?: string;
  preload?: boolean;
}

export interface TypographyTokens {
  fontFamilyDisplay: string;
  fontFamilyBody: string;
  fontSizeXs: number;
  fontSizeSm: number;
  fontSizeBase: number;
  fontSizeLg: number;
  fontSizeXl: number;
  fontSizeXxl: number;
  fontWeightNormal: number;
  fontWeightMedium: number;
  fontWeightBold: number;
  lineHeightBase: number;
  fontFamilyUi?: string;
  fontFamilyPromo?: string;
  fontFamilyPromoBold?: string;
  fontSources?: FontSources;
  fonts?: FontFace[];
  fontSizeMd?: number;
  fontSizeHeroSm?: number;
  fontSizeHeroLg?: number;
  fontWeightSemibold?: number;
  lineHeightTight?: number;
  lineHeightRelaxed?: number;
}

export interface SpacingTokens {
  xs: number;
  sm: number;
  md: number;
  lg: number;
  xl: number;
  xxl: number;
  xxxl?: number;
}

export interface BorderTokens {
  radiusSm: number;
  radiusMd: number;
  radiusLg: number;
  radiusFull: number;
  widthThin: number;
  widthNormal: number;
  colorDefault: string;
  colorActive: string;
  radiusXs?: number;
  radiusXl?: number;
}

export interface ShadowTokens {
  sm: string;
  md: string;
  lg: string;
  raised?: string;
  inset?: string;
  copperGlow?: string;
}

export interface AssetTokens {
  logo: string;
  logoCompact?: string;
  logoMascot?: string;
  favicon?: string;
  backgroundImage?: string;
  headerWhatsApp?: string;
  headerWishlist?: string;
}

export type IconPack = 'material' | 'feather' | 'phosphor' | 'lucide';

export interface CopyTokens {
  topBarPromo?: string;
  topBarPromoLeft?: string;
  topBarPromoRight?: string;
}

export interface BreakpointTokens {
  sm?: number;
  md?: number;
  lg?: number;
}

export type TableDensity = 'compact' | 'cozy' | 'comfortable';

export interface TableHeaderTokens {
  background?: string;
  color?: string;
  textTransform?: 'uppercase' | 'none';
  fontWeight?: number;
  fontSize?: number;
  divider?: boolean;
}

export interface TableRowTokens {
  dividers?: 'none' | 'horizontal' | 'grid';
  striping?: boolean;
  stripeColor?: string;
  hoverBackground?: string;
  selectedBackground?: string;
}

/** Absent values follow from the base tokens; a screen may override them. */
export interface TableTokens {
  density?: TableDensity;
  header?: TableHeaderTokens;
  rows?: TableRowTokens;
}

export interface DialogTextTokens {
  fontSize?: number;
  fontWeight?: number;
  color?: string;
}

export interface DialogButtonTokens {
  background?: string;
  color?: string;
  borderColor?: string;
  borderRadius?: number;
  fontSize?: number;
  fontWeight?: number;
  paddingX?: number;
  paddingY?: number;
}

/** Confirmation dialog overrides; absent values follow from the base tokens. */
export interface DialogTokens {
  background?: string;
  borderColor?: string;
  borderRadius?: number;
  padding?: number;
  gap?: number;
  maxWidth?: number;
  minWidth?: number;
  boxShadow?: string;
  title?: DialogTextTokens;
  body?: Omit<DialogTextTokens, 'fontWeight'>;
  cancelButton?: DialogButtonTokens;
  confirmButton?: DialogButtonTokens;
  dangerButton?: DialogButtonTokens;
}

/** Read by the platform overlay. */
export interface OverlayTokens {
  backdrop?: string;
}

export interface ChartTokens {
  /** Series colours, in order. */
  series?: string[];
}

export interface DesignTokens {
  colors: ColorTokens;
  typography: TypographyTokens;
  spacing: SpacingTokens;
  borders: BorderTokens;
  shadows: ShadowTokens;
  assets: AssetTokens;
  iconPack: IconPack;
  copy?: CopyTokens;
  /** Free per-block token records. */
  semantic?: Record<string, Record<string, unknown>>;
  breakpoints?: BreakpointTokens;
  table?: TableTokens;
  dialog?: DialogTokens;
  overlay?: OverlayTokens;
  /** ISO 4217 code. */
  currency?: string;
  /** BCP 47 tag. */
  locale?: string;
  charts?: ChartTokens;
}
