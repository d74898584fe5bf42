// Values of unknown shape
export { errorMessage, isRecord } from './values/unknownValues';

// HTTP client
export { buildHttpClient } from './http/buildHttpClient';
export { MfeHttpError, isMfeHttpError, type MfeHttpErrorInit } from './http/MfeHttpError';
export { logSafeUrl } from './http/logSafeUrl';
export type {
  HttpClientHooks,
  HttpGetOptions,
  HttpMethod,
  HttpParseAs,
  HttpPostOptions,
  HttpRequestBody,
  HttpRequestOptions,
  HttpResult,
  IHttpClient,
  IServiceClient,
  JsonRequestBody,
  ReadyRequestBody,
} from './http/httpTypes';
export { HttpClientProvider, useHttpClient } from './http/HttpClientContext';
export { createServiceClient, resolveServicePath } from './http/serviceClient';
export { useServiceClient, useServiceUrl } from './http/serviceHooks';
export { resolveServiceUrl, SERVICE_PROXY_PATH } from './runtime/resolveServiceUrl';
export { safeLocalPath } from './runtime/safeLocalPath';

// Documents
export type * from './documents/designTokens';
export type * from './documents/layout';
export { DEFAULT_LOGIN_PATH, DEFAULT_POST_LOGIN_PATH, REGION_NAMES } from './documents/layout';

// Back-end services
export * from './backend/backendServices';

// Loaders
export type { SystemClientConfig, TokensStorage } from './loaders/tokensStorage';
export { designTokensCacheKey, layoutCacheKey } from './loaders/tokensStorage';
export {
  DESIGN_TOKENS_FRESHNESS_MS,
  isDesignTokensEntryFresh,
  loadDesignTokens,
  type DesignTokensCacheEntry,
} from './loaders/loadDesignTokens';
export { loadLayout, loadSublayoutDefinition } from './loaders/loadSublayoutDefinition';
export { selectLayoutForShell } from './loaders/selectLayoutForShell';
export { normalizeAccessPath, validateSublayoutDefinition } from './loaders/validateSublayoutDefinition';
export { listAvailableThemes, listSublayouts, loadFullThemeLayouts } from './loaders/themeCatalog';
export { FETCH_UNAVAILABLE_MESSAGE } from './loaders/fetchDocument';
export { DOCUMENT_SIZE_LIMITS, DocumentTooLargeError, readBoundedText } from './loaders/boundedBody';

// Runtime contracts, contexts and hooks
export type * from './runtime/runtimeTypes';
export {
  MISSING_RUNTIME_CONFIG_MESSAGE,
  readGlobalRuntimeConfig,
  RuntimeConfigProvider,
  useRuntimeConfig,
  useRuntimeConfigOptional,
  useRuntimeConfigStrict,
} from './runtime/RuntimeConfigContext';
export {
  CacheProvider,
  EventBusProvider,
  LocationProvider,
  NavigationProvider,
  SecurityProvider,
  UserspaceProvider,
  useCache,
  useEventBus,
  useLocation,
  useLocationOptional,
  useNavigation,
  useSecurity,
  useUserspace,
} from './runtime/shellServiceContexts';
export {
  LayoutProvider,
  OrientationProvider,
  SublayoutProvider,
  ThemeProvider,
  useActiveLayout,
  useAmbientTheme,
  useLayout,
  useOrientation,
  useSublayout,
  useTheme,
  useThemeOptional,
  type SublayoutContextValue,
} from './runtime/themeLayoutContexts';
export { ThemeRelayProvider } from './runtime/themeRelay';
export { PlatformContext, PlatformProvider, usePlatform } from './runtime/PlatformContext';

// Platform and capability contracts
export type * from './contracts/platform';
export type * from './contracts/capability';
export { capabilityNotRegisteredMessage } from './contracts/capability';
export type * from './contracts/shellEvent';
export type * from './contracts/cacheCapability';
export type * from './contracts/outboxCapability';
export type * from './contracts/activityCapability';
export {
  defineFeatureModule,
  isFeatureModule,
  type FeatureManifest,
  type FeatureModule,
  type FeatureRegistrationContext,
  type SlotRendererComponent,
} from './contracts/featureModule';

// Utilities
export { withAlpha } from './utils/withAlpha';
export { mergeRegionConfig } from './utils/mergeRegionConfig';
export { createRegistry, type Registry, type RegistryMessages } from './utils/registry';
export { ConfirmProvider, useConfirm } from './confirm/ConfirmProvider';
export type { ConfirmFunction, ConfirmOptions, ConfirmTone } from './confirm/confirmTypes';
export {
  FALLBACK_CONFIRM_DIALOG_STYLE,
  resolveConfirmDialogStyle,
  type ConfirmButtonStyle,
  type ConfirmDialogStyle,
} from './confirm/resolveConfirmDialogStyle';
