import { NavigationProvider, PlatformContext, RuntimeConfigProvider, ThemeProvider } from '@mfe/interface';
import { ShellErrorProvider } from '@mfe/shell-messages';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { loadDesktopPlatformComponentsSync } from '../../../platform/primitiveLoader';
import type { WebSlotProps } from '../types';
import './builtinSlots';
import { FunctionalContextSlot } from './FunctionalContextSlot';
import { missingSubmitLabelMessage } from './FunctionalFormSlot';

// Configuration documents are cached by address: each case serves its own.
let CONFIG_URL = '';
let serial = 0;
const tokens = {
  colors: { primary: '#a0522d', surface: '#fff', text: '#222', textSecondary: '#666' },
  typography: { fontSizeXs: 11, fontSizeSm: 13, fontSizeBase: 15, fontSizeLg: 18, fontFamilyBody: 'Body' },
  spacing: { xs: 4, sm: 8, md: 16 },
  borders: { radiusMd: 8, radiusLg: 12, colorDefault: '#ddd' },
} as never;

const config = (create: Record<string, unknown>) => ({
  domain: 'clientes',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [{ key: 'name', label: 'Nome', type: 'string' }],
  operations: { create: { method: 'POST', path: '/customers', ...create } },
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function serve(document: unknown) {
  CONFIG_URL = `https://cfg.test/api/functional-configs/clientes-${++serial}`;
  const calls: string[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit = {}) => {
      calls.push(`${init.method ?? 'GET'} ${url}`);
      if (url === CONFIG_URL) return new Response(JSON.stringify(document), { status: 200, headers: { 'content-type': 'application/json' } });
      return new Response(JSON.stringify({ id: 'c-1', name: 'Ana' }), { status: 201, headers: { 'content-type': 'application/json' } });
    }),
  );
  return calls;
}

function slotProps(kind: 'functional' | 'feature', formProps: Record<string, unknown> = {}): WebSlotProps {
  return {
    mfeList: [{ id: 'clientes', label: 'Clientes', remoteUrl: CONFIG_URL, kind }],
    screens: [],
    availableThemes: [],
    currentTheme: '',
    onThemeChange: () => undefined,
    availableSublayouts: [],
    sublayout: '',
    onSublayoutChange: () => undefined,
    layoutLocked: false,
    matchedScreen: null,
    featureStates: {},
    preloaded: {},
    config: { featureId: 'clientes' },
    slot: {
      component: 'functional-context',
      variant: 'default',
      props: { featureId: 'clientes' },
      children: [{ component: 'functional-form', variant: 'default', props: formProps }],
    },
  } as WebSlotProps;
}

// Real primitives; no capability (the list cache is off without one).
const platform = {
  ...loadDesktopPlatformComponentsSync(),
  capability: { optional: () => null },
} as never;

function Shell({ children, push }: { children: ReactNode; push: (to: string) => void }) {
  return (
    <RuntimeConfigProvider value={{ services: { 'customer-api': 'https://api.test' } }}>
      <PlatformContext.Provider value={platform}>
        <ThemeProvider tokens={tokens}>
          <ShellErrorProvider>
            <NavigationProvider navigation={{ push, replace: vi.fn(), hardNavigate: vi.fn(), back: vi.fn() }}>{children}</NavigationProvider>
          </ShellErrorProvider>
        </ThemeProvider>
      </PlatformContext.Provider>
    </RuntimeConfigProvider>
  );
}

describe('functional slots', () => {
  test('a context naming an entry of another kind draws nothing and loads nothing', () => {
    const calls = serve(config({ label: 'Salvar' }));
    const { container } = render(<Shell push={vi.fn()}><FunctionalContextSlot {...slotProps('feature')} /></Shell>);
    expect(container.textContent).toBe('');
    expect(calls).toEqual([]);
  });

  test('a context naming a module the registry lacks says which module is missing', () => {
    const calls = serve(config({ label: 'Salvar' }));
    const props = { ...slotProps('functional'), mfeList: [] };
    render(<Shell push={vi.fn()}><FunctionalContextSlot {...props} /></Shell>);
    expect(screen.getByTestId('missing-module').textContent).toBe('Módulo "clientes" não encontrado no registro deste terminal.');
    expect(calls).toEqual([]);
  });

  test("the form takes the operation's label, and follows only a local successRedirect", async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    for (const [redirect, expected] of [
      ['/clientes', ['/clientes']],
      ['//evil.test/x', []],
    ] as const) {
      serve(config({ label: 'Salvar', successRedirect: redirect }));
      const push = vi.fn();
      const view = render(<Shell push={push}><FunctionalContextSlot {...slotProps('functional')} /></Shell>);
      fireEvent.click(await screen.findByText('Salvar'));
      await waitFor(() => expect(screen.getAllByText('Salvar')).toHaveLength(1));
      await waitFor(() => expect(push.mock.calls.map(([to]) => to)).toEqual(expected));
      view.unmount();
    }
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('successRedirect recusado'), '//evil.test/x');
  }, 30_000);

  test('without any submit label the slot fails with the configuration message', { timeout: 30_000 }, async () => {
    serve(config({}));
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    render(<Shell push={vi.fn()}><FunctionalContextSlot {...slotProps('functional')} /></Shell>);
    await waitFor(() =>
      expect(error.mock.calls.flat().some((arg) => String(arg instanceof Error ? arg.message : arg).includes(missingSubmitLabelMessage('create')))).toBe(true),
    );
  });

  test("a record's screen selects the record named by the screen's own parameter, through get", { timeout: 30_000 }, async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const calls = serve({
      ...config({}),
      operations: {
        get: { method: 'GET', path: '/customers/:id', pathParams: ['id'], intent: 'get' },
        update: { method: 'PATCH', path: '/customers/:id', pathParams: ['id'], label: 'Salvar alterações' },
      },
    });
    const props = slotProps('functional', { operationId: 'update' });
    const screenProps = {
      ...props,
      config: { featureId: 'clientes', selectParam: 'id' },
      slot: { ...props.slot!, props: { featureId: 'clientes', selectParam: 'id' } },
      matchedScreen: { screen: { id: 'cliente', path: '/clientes/:id' }, path: '/clientes/c-1', search: '', params: { id: 'c-1' }, query: {} },
    } as WebSlotProps;
    render(<Shell push={vi.fn()}><FunctionalContextSlot {...screenProps} /></Shell>);
    await waitFor(() => expect((screen.getByTestId('field-name') as HTMLInputElement).value).toBe('Ana'));
    expect(calls).toContain('GET https://api.test/customers/c-1');
  });

  const recordConfig = {
    ...config({}),
    operations: {
      list: { method: 'GET', path: '/customers' },
      get: { method: 'GET', path: '/customers/:id', pathParams: ['id'], intent: 'get' },
      update: { method: 'PATCH', path: '/customers/:id', pathParams: ['id'], label: 'Salvar alterações' },
    },
  };

  /** Configuration, list and record answers; `undefined` for a network failure. */
  function serveRecord(list: Response | undefined, record: Response | undefined) {
    CONFIG_URL = `https://cfg.test/api/functional-configs/clientes-${++serial}`;
    vi.stubGlobal(
      'fetch',
      vi.fn(async (url: string) => {
        if (url === CONFIG_URL) return new Response(JSON.stringify(recordConfig), { status: 200, headers: { 'content-type': 'application/json' } });
        const answer = url.endsWith('/customers') ? list : record;
        if (!answer) throw new TypeError('Load failed');
        return answer.clone();
      }),
    );
  }

  const jsonAnswer = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });

  test.each<[string, Response | undefined, Response | undefined, string]>([
    ['offline, the row comes from the list', jsonAnswer([{ id: 'c-1', name: 'Ana' }]), undefined, 'form:Ana'],
    ['offline, the list lacks it', jsonAnswer([]), undefined, 'Sem conexão'],
    ['the back end does not know it', jsonAnswer([]), jsonAnswer({ message: 'no' }, 404), 'Registro não encontrado'],
    ['list and record unreachable', undefined, undefined, 'Sem conexão'],
  ])("a record's screen never shows a blank form — %s", { timeout: 30_000 }, async (_name, list, record, expected) => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    serveRecord(list, record);
    const props = slotProps('functional', { operationId: 'update' });
    const screenProps = {
      ...props,
      config: { featureId: 'clientes', selectParam: 'id' },
      slot: { ...props.slot!, props: { featureId: 'clientes', selectParam: 'id' } },
      matchedScreen: { screen: { id: 'cliente', path: '/clientes/:id' }, path: '/clientes/c-1', search: '', params: { id: 'c-1' }, query: {} },
    } as WebSlotProps;
    render(<Shell push={vi.fn()}><FunctionalContextSlot {...screenProps} /></Shell>);
    if (expected.startsWith('form:')) {
      await waitFor(() => expect((screen.getByTestId('field-name') as HTMLInputElement).value).toBe(expected.slice(5)));
    } else {
      await waitFor(() => expect(screen.getByTestId('functional-record-state').textContent).toBe(expected));
      expect(screen.queryByTestId('field-name')).toBeNull();
    }
  });

  function listProps(): WebSlotProps {
    const props = slotProps('functional');
    return {
      ...props,
      slot: {
        ...props.slot!,
        children: [{ component: 'functional-list', variant: 'default', props: { columns: ['name'], rowRoute: '/clientes/:id' } }],
      },
    } as WebSlotProps;
  }

  test('the list: loading, then rows reached by arrows and opened with Enter; search narrows them', { timeout: 30_000 }, async () => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    let answer: (response: Response) => void = () => undefined;
    const rows = [{ id: 'c-1', name: 'Ana' }, { id: 'c-2', name: 'Bruno' }, { id: 'c-3', name: 'Carla' }];
    CONFIG_URL = `https://cfg.test/api/functional-configs/clientes-${++serial}`;
    const searchable = { ...recordConfig, fields: [{ key: 'name', label: 'Nome', type: 'string', searchable: true }] };
    vi.stubGlobal(
      'fetch',
      vi.fn(async (url: string) =>
        url === CONFIG_URL ? jsonAnswer(searchable) : new Promise<Response>((resolve) => (answer = resolve)),
      ),
    );
    const push = vi.fn();
    render(<Shell push={push}><FunctionalContextSlot {...listProps()} /></Shell>);
    await waitFor(() => expect(screen.getByTestId('functional-list').dataset.state).toBe('loading'));
    expect(screen.getByTestId('functional-list-headline').textContent).toBe('Carregando clientes…');
    answer(jsonAnswer(rows));
    await waitFor(() => expect(screen.getByTestId('functional-list-headline').textContent).toBe('3 clientes'));

    const items = () => screen.getAllByTestId('functional-list-row');
    expect(items().map((row) => row.tabIndex)).toEqual([0, -1, -1]);
    fireEvent.keyDown(screen.getByTestId('functional-list-search'), { key: 'ArrowDown' });
    expect(document.activeElement).toBe(items()[0]);
    fireEvent.keyDown(items()[0]!, { key: 'ArrowDown' });
    fireEvent.keyDown(items()[1]!, { key: 'End' });
    expect(document.activeElement).toBe(items()[2]);
    fireEvent.keyDown(items()[2]!, { key: 'ArrowUp' });
    fireEvent.keyDown(items()[1]!, { key: 'Enter' });
    expect(push).toHaveBeenCalledWith('/clientes/c-2');

    fireEvent.change(screen.getByTestId('functional-list-search'), { target: { value: 'car' } });
    expect(items().map((row) => row.dataset.id)).toEqual(['c-3']);
    expect(screen.getByTestId('functional-list-headline').textContent).toBe('1 de 3 clientes');
  });

  test.each<[string, Response | undefined, string, string]>([
    ['a 403 says so, not an empty list', jsonAnswer({ message: 'forbidden' }, 403), 'forbidden', 'Sem permissão para ver clientes.'],
    ['a failure with nothing to show offers a retry', undefined, 'error', 'Falha ao carregar os dados. Tente novamente.Tentar novamente'],
  ])('the list: %s', { timeout: 30_000 }, async (_name, list, state, text) => {
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    serveRecord(list, undefined);
    render(<Shell push={vi.fn()}><FunctionalContextSlot {...listProps()} /></Shell>);
    await waitFor(() => expect(screen.getByTestId('functional-list').dataset.state).toBe(state));
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(screen.queryByTestId('functional-list-row')).toBeNull();
  });
});
