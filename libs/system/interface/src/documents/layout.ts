/**
 * The sublayout definition: one layout of a theme, with one branch per kind of
 * shell ("desktop", web, mobile, …). Members that the desktop shell does not
 * read are declared all the same, so that the document passes through the
 * caches unchanged.
 */

export type LayoutStructure =
  | 'sidebar-left'
  | 'sidebar-right'
  | 'top-nav-only'
  | 'bottom-nav'
  | 'drawer'
  | 'split';

export type RegionPosition = 'left' | 'right' | 'top' | 'bottom';

export const REGION_NAMES = [
  'topBar',
  'header',
  'categoryBar',
  'heroBanner',
  'sidebar',
  'main',
  'footer',
  'bottomNav',
  'drawer',
] as const;

export type RegionName = (typeof REGION_NAMES)[number];

export interface SlotConfig {
  /** Together with `variant`, selects the slot renderer. */
  component: string;
  variant: string;
  props?: Record<string, unknown>;
  children?: SlotConfig[];
}

export interface RegionConfig {
  visible: boolean;
  slots: SlotConfig[];
  props?: Record<string, unknown>;
  width?: number;
  collapsible?: boolean;
  position?: RegionPosition;
}

export interface LayoutVariant {
  structure: LayoutStructure;
  topBar?: RegionConfig;
  header?: RegionConfig;
  categoryBar?: RegionConfig;
  heroBanner?: RegionConfig;
  sidebar?: RegionConfig;
  main: RegionConfig;
  footer?: RegionConfig;
  bottomNav?: RegionConfig;
  drawer?: RegionConfig;
}

/** Binds a capability role to the id of the implementation that serves it. */
export interface CapacityBinding {
  /** Id of the capability implementation, for example "cache-sqlite". */
  use: string;
  /** Free per role: how the role's consumer loads or uses it. */
  load?: Record<string, unknown>;
}

export interface LayoutDefinition {
  id: string;
  portrait: LayoutVariant;
  landscape: LayoutVariant;
  /** Role → binding for this shell kind. */
  capabilities?: Record<string, CapacityBinding>;
}

export type ScreenRegionOverride = Partial<RegionConfig>;

export interface HreflangEntry {
  lang: string;
  href: string;
}

export interface ScreenSeoConfig {
  title?: string;
  description?: string;
  /** Path on the same host. */
  canonicalPath?: string;
  /** Content of the robots meta entry. */
  robots?: string;
  /** A key without ":" becomes "og:" + key; a key with ":" is used unchanged. */
  og?: Record<string, string>;
  twitterCard?: string;
  hreflang?: HreflangEntry[];
}

export interface ScreenDefinition {
  id: string;
  /** Route pattern: literal segments, ":name" parameters, at most one final ":name**". */
  path: string;
  title?: string;
  seo?: ScreenSeoConfig;
  /** Higher is matched first. */
  priority?: number;
  /** Id of a screen whose regions and data this one inherits. */
  extends?: string;
  data?: Record<string, unknown>;
  aliases?: string[];
  /** Not routed; only a base for `extends`. */
  abstract?: boolean;
  regions?: Partial<Record<RegionName, ScreenRegionOverride>>;
}

export type LayoutAccessMode = 'public' | 'authenticated';

/** An absent policy means "public". */
export interface LayoutAccessPolicy {
  mode: LayoutAccessMode;
  /** Defaults to "/login". */
  loginPath?: string;
  /** Open without a session when the mode is "authenticated". */
  publicPaths?: string[];
  /** Defaults to "/". */
  postLoginPath?: string;
}

export const DEFAULT_LOGIN_PATH = '/login';
export const DEFAULT_POST_LOGIN_PATH = '/';

export type CrawlerPolicy = 'allow' | 'block';

export interface SitemapSource {
  service: string;
  path: string;
}

export interface SublayoutSeoConfig {
  /** Crawler category → policy; an absent category is allowed. */
  aiCrawlerPolicy?: Record<string, CrawlerPolicy>;
  sitemapSources?: SitemapSource[];
}

export interface SublayoutDefinition {
  /** Micro-frontends used by this layout; never empty. */
  mfeIds: string[];
  /** Shell kind → layout of regions; never empty. */
  shells: Record<string, LayoutDefinition>;
  /** Shell kind → declarative screens. */
  screens?: Record<string, ScreenDefinition[]>;
  /** Sales channel served by this theme; free text. */
  channel?: string;
  channelAliases?: string[];
  access?: LayoutAccessPolicy;
  /** Catalogue scope injected into every micro-frontend. */
  tenant?: string;
  tenantId?: string;
  products?: string[];
  hostnames?: string[];
  template?: string;
  displayName?: string;
  excludedScreenIds?: string[];
  seo?: SublayoutSeoConfig;
  /** Feature id → declarative defaults. */
  featureInputs?: Record<string, Record<string, unknown>>;
}

/** One shell kind's view of a sublayout definition. */
export interface LayoutShellResponse {
  mfeIds: string[];
  layout: LayoutDefinition;
  /** The shell kind's screens; empty when the definition has none for it. */
  screens: ScreenDefinition[];
  access?: LayoutAccessPolicy;
  tenant?: string;
  hostnames?: string[];
  featureInputs?: Record<string, Record<string, unknown>>;
  channel?: string;
  capabilities?: Record<string, CapacityBinding>;
}
