import { FunctionalDataProvider } from '@mfe/functional-runtime';
import {
  LocationProvider,
  NavigationProvider,
  PlatformContext,
  RuntimeConfigProvider,
  ThemeProvider,
  type DesignTokens,
  type INavigation,
  type RuntimeConfig,
} from '@mfe/interface';
import type { ReactNode } from 'react';
import { domPlatform } from './domPlatform';
import { formTokens } from './tokens';

export const CONFIG_BASE = 'https://cfg.test/__service/config-manager';
export const API = 'https://api.test/customers';

export const runtime: RuntimeConfig = {
  services: { 'customer-api': API, 'asset-api': 'https://assets.test' },
  env: { 'config-manager-url': CONFIG_BASE },
};

export const configUrl = (domain: string) => `${CONFIG_BASE}/api/functional-configs/${domain}`;

const noNavigation: INavigation = { push() {}, replace() {}, hardNavigate() {}, back() {} };

export function Shell({ children, tokens = formTokens(), navigation = noNavigation }: { children?: ReactNode; tokens?: DesignTokens | undefined; navigation?: INavigation | undefined }) {
  return (
    <RuntimeConfigProvider value={runtime}>
      <PlatformContext.Provider value={domPlatform()}>
        <ThemeProvider tokens={tokens}>
          <NavigationProvider navigation={navigation}>
            <LocationProvider location={{ pathname: '/clientes', query: {}, params: {}, hash: '' }}>{children}</LocationProvider>
          </NavigationProvider>
        </ThemeProvider>
      </PlatformContext.Provider>
    </RuntimeConfigProvider>
  );
}

/** The shell's providers and one functional domain loaded from `configUrl(domain)`. */
export function FormHarness({ domain, children, tokens, navigation }: { domain: string; children?: ReactNode; tokens?: DesignTokens | undefined; navigation?: INavigation | undefined }) {
  return (
    <Shell tokens={tokens} navigation={navigation}>
      <FunctionalDataProvider configUrl={configUrl(domain)}>{children}</FunctionalDataProvider>
    </Shell>
  );
}
