import { SecurityProvider, ThemeProvider, UserspaceProvider, type ISecurity, type IUserspace } from '@mfe/interface';
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { MemoryRouter } from 'react-router-dom';

import type { WebSlotProps } from '../types';

export const TEST_TOKENS = { colors: { primary: '#b45309', surface: '#fff', text: '#222' } } as never;

export function slotProps(overrides: Partial<WebSlotProps> = {}): WebSlotProps {
  return {
    mfeList: [],
    screens: [],
    availableThemes: ['padaria'],
    currentTheme: 'padaria',
    onThemeChange: () => undefined,
    availableSublayouts: ['desktop'],
    sublayout: 'desktop',
    onSublayoutChange: () => undefined,
    layoutLocked: true,
    matchedScreen: null,
    featureStates: {},
    preloaded: {},
    permissions: [],
    ...overrides,
  };
}

export function renderInShell(
  element: ReactElement,
  { url = '/', userspace = { currentUser: () => null }, security = { session: () => ({ authenticated: true }) } }: { url?: string; userspace?: IUserspace; security?: ISecurity } = {},
) {
  return render(
    <MemoryRouter initialEntries={[url]}>
      <UserspaceProvider userspace={userspace}>
        <SecurityProvider security={security}>
          <ThemeProvider tokens={TEST_TOKENS}>{element}</ThemeProvider>
        </SecurityProvider>
      </UserspaceProvider>
    </MemoryRouter>,
  );
}
