import { act, render, renderHook } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useConfirm } from '../confirm/ConfirmProvider';
import type { DesignTokens } from '../documents/designTokens';
import type { LayoutDefinition, LayoutVariant } from '../documents/layout';
import { usePlatform } from './PlatformContext';
import {
  useRuntimeConfig,
  useRuntimeConfigOptional,
  useRuntimeConfigStrict,
  RuntimeConfigProvider,
} from './RuntimeConfigContext';
import {
  useCache,
  useEventBus,
  useLocation,
  useLocationOptional,
  useNavigation,
  useSecurity,
  useUserspace,
} from './shellServiceContexts';
import {
  LayoutProvider,
  OrientationProvider,
  ThemeProvider,
  useActiveLayout,
  useAmbientTheme,
  useLayout,
  useOrientation,
  useSublayout,
  useTheme,
  useThemeOptional,
} from './themeLayoutContexts';
import { ThemeRelayProvider } from './themeRelay';

const globalHolder = globalThis as { __MFE_RUNTIME_CONFIG__?: unknown };

beforeEach(() => {
  // React reports the render errors these tests provoke on purpose.
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  delete globalHolder.__MFE_RUNTIME_CONFIG__;
  vi.restoreAllMocks();
});

describe('hooks outside their provider', () => {
  it.each<[string, () => unknown, string]>([
    ['useNavigation', useNavigation, 'useNavigation must be used within NavigationProvider'],
    ['useLocation', useLocation, 'useLocation must be used within LocationProvider'],
    ['useEventBus', useEventBus, 'useEventBus must be used within EventBusProvider'],
    ['useUserspace', useUserspace, 'useUserspace must be used within UserspaceProvider'],
    ['useSecurity', useSecurity, 'useSecurity must be used within SecurityProvider'],
    ['usePlatform', usePlatform, 'usePlatform must be used within PlatformProvider'],
    ['useCache', useCache, 'useCache must be used within CacheProvider'],
    ['useTheme', useTheme, 'useTheme must be used within ThemeProvider'],
    ['useLayout', useLayout, 'useLayout must be used within LayoutProvider'],
    ['useSublayout', useSublayout, 'useSublayout must be used within SublayoutProvider'],
    ['useConfirm', useConfirm, 'useConfirm must be used within ConfirmProvider'],
    [
      'useRuntimeConfigStrict',
      useRuntimeConfigStrict,
      'RuntimeConfig ausente: use RuntimeConfigProvider ou defina __MFE_RUNTIME_CONFIG__.',
    ],
  ])('%s throws', (_name, hook, message) => {
    expect(() => renderHook(hook)).toThrow(message);
  });

  it.each<[string, () => unknown, unknown]>([
    ['useRuntimeConfig', useRuntimeConfig, {}],
    ['useRuntimeConfigOptional', useRuntimeConfigOptional, null],
    ['useLocationOptional', useLocationOptional, { pathname: '', query: {}, params: {}, hash: '' }],
    ['useThemeOptional', useThemeOptional, null],
    ['useOrientation', useOrientation, 'landscape'],
  ])('%s gives its stand-in', (_name, hook, expected) => {
    expect(renderHook(hook).result.current).toEqual(expected);
  });
});

describe('runtime configuration', () => {
  it('prefers the provider, then the global configuration', () => {
    globalHolder.__MFE_RUNTIME_CONFIG__ = { env: { from: 'global' } };
    expect(renderHook(useRuntimeConfigStrict).result.current).toEqual({ env: { from: 'global' } });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <RuntimeConfigProvider value={{ env: { from: 'provider' } }}>{children}</RuntimeConfigProvider>
    );
    expect(renderHook(useRuntimeConfigOptional, { wrapper }).result.current).toEqual({ env: { from: 'provider' } });
  });
});

describe('useActiveLayout', () => {
  const portrait: LayoutVariant = { structure: 'bottom-nav', main: { visible: true, slots: [] } };
  const landscape: LayoutVariant = { structure: 'sidebar-left', main: { visible: true, slots: [] } };
  const layout: LayoutDefinition = { id: 'desktop', portrait, landscape };

  it.each([
    ['portrait', portrait],
    ['landscape', landscape],
    [undefined, landscape],
  ] as const)('orientation %s', (orientation, expected) => {
    const wrapper = ({ children }: { children: ReactNode }) => (
      <LayoutProvider layout={layout}>
        {orientation ? <OrientationProvider orientation={orientation}>{children}</OrientationProvider> : children}
      </LayoutProvider>
    );
    expect(renderHook(useActiveLayout, { wrapper }).result.current).toBe(expected);
  });
});

describe('useAmbientTheme', () => {
  const tokens = { colors: { primary: '#123' } } as unknown as DesignTokens;

  function Probe() {
    const theme = useAmbientTheme();
    return <span data-testid="probe">{theme ? theme.colors.primary : 'none'}</span>;
  }

  it('follows a theme provider mounted below the relay, and forgets it when it unmounts', () => {
    let setShown: (shown: boolean) => void = () => undefined;
    function Tree() {
      const [shown, set] = useState(true);
      setShown = set;
      return (
        <ThemeRelayProvider>
          {shown && <ThemeProvider tokens={tokens}>{null}</ThemeProvider>}
          <Probe />
        </ThemeRelayProvider>
      );
    }
    const view = render(<Tree />);
    expect(view.getByTestId('probe').textContent).toBe('#123');
    act(() => setShown(false));
    expect(view.getByTestId('probe').textContent).toBe('none');
  });
});
