import { ThemeProvider, useConfirm, usePlatform, type IPlatform, type IPlatformComponents } from '@mfe/interface';
import { applyThemeCapabilityBindings } from '@mfe/shell-runtime';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { describe, expect, test, vi } from 'vitest';

import { createFakeSqlite } from '../test-support/fakeSqlite';
import { sampleTokens } from '@mfe/interface/test-support/sampleTokens';
import { DesktopPlatformProvider } from './DesktopPlatformProvider';
import { desktopCapabilityRegistry, desktopPlatformEventBus } from './desktopSingletons';
import { DESKTOP_LOCAL_CAPABILITY_FACTORIES } from '../app/paired/localCapabilityFactories';
import { loadDesktopPlatformComponentsSync } from './primitiveLoader';

const fakeSql = vi.hoisted(() => ({ open: null as null | ((db: string) => Promise<unknown>) }));
vi.mock('./host/sql', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./host/sql')>()),
  openSqlDatabase: (db: string) => fakeSql.open!(db),
}));

const PRIMITIVES = ['View', 'Text', 'Button', 'Input', 'Select', 'Checkbox', 'RadioGroup', 'Image', 'ScrollView', 'SvgIcon', 'Overlay', 'Link', 'FilePicker', 'InView', 'Draggable', 'DropZone'];

function capture(components?: IPlatformComponents) {
  const seen: IPlatform[] = [];
  function Probe() {
    seen.push(usePlatform());
    return null;
  }
  const view = render(
    <DesktopPlatformProvider components={components}>
      <Probe />
    </DesktopPlatformProvider>,
  );
  return { seen, view, Probe };
}

// The singletons live for the whole file: the unbound case comes first.
describe('the platform object', () => {
  test('while no cache is bound, cache calls throw at once, before any promise', () => {
    const { seen } = capture();
    const platform = seen[0]!;
    expect(() => platform.cache.get('produtos', '1')).toThrow(new Error('Capability not registered: cache'));
    expect(() => platform.cache.version('produtos')).toThrow('Capability not registered: cache');
  });

  test('holds the sixteen primitives and the shell singletons', () => {
    const { seen } = capture();
    const platform = seen[0]!;
    for (const name of PRIMITIVES) expect(platform[name as keyof IPlatform], name).toBeTypeOf('function');
    expect(Object.keys(loadDesktopPlatformComponentsSync()).sort()).toEqual([...PRIMITIVES].sort());
    expect(platform.capability).toBe(desktopCapabilityRegistry);
    expect(platform.eventbus).toBe(desktopPlatformEventBus);
  });

  test('a "cache" → "cache-sqlite" binding applied after the object was built serves its cache at once', async () => {
    const sql = createFakeSqlite();
    fakeSql.open = sql.open as (db: string) => Promise<unknown>;
    const { seen } = capture();
    const load = { strategy: 'stale-while-revalidate', collections: ['produtos'] };

    applyThemeCapabilityBindings({
      registry: desktopCapabilityRegistry,
      bindings: { cache: { use: 'cache-sqlite', load } },
      localFactories: DESKTOP_LOCAL_CAPABILITY_FACTORIES,
    });

    const { cache } = seen[0]!;
    await cache.set('parity-test', 'a', { hello: 'world' });
    await cache.set('parity-test', 'b', 42);
    expect(await cache.get('parity-test', 'a')).toEqual({ hello: 'world' });
    expect(await cache.version('parity-test')).toBe('6ebc0590');
    await cache.invalidate('parity-test');
    expect(await cache.version('parity-test')).toBe('811c9dc5');
    expect(desktopCapabilityRegistry.list().map((reg) => reg.manifest)).toEqual([
      { id: 'cache-sqlite', kind: 'cache', version: '0.0.0', scope: 'theme', load },
    ]);
  });

  test('a binding to an implementation nobody provides fails at its first use with the "não resolve" message', () => {
    const { seen } = capture();
    applyThemeCapabilityBindings({
      registry: desktopCapabilityRegistry,
      bindings: { cache: { use: 'cache-redis' } },
      localFactories: DESKTOP_LOCAL_CAPABILITY_FACTORIES,
    });
    expect(desktopCapabilityRegistry.require('cache')).toBeTruthy();
    expect(() => seen[0]!.cache.get('produtos', '1')).toThrow(
      'Theme capability binding role="cache" use="cache-redis" não resolve: capability remota não carregada',
    );
  });

  test('is built once and rebuilt only when the components change', () => {
    const components = loadDesktopPlatformComponentsSync();
    const { seen, view, Probe } = capture(components);
    view.rerender(
      <DesktopPlatformProvider components={components}>
        <Probe />
      </DesktopPlatformProvider>,
    );
    const replaced = { ...components, Text: () => null };
    view.rerender(
      <DesktopPlatformProvider components={replaced}>
        <Probe />
      </DesktopPlatformProvider>,
    );
    expect(seen[1]).toBe(seen[0]);
    expect(seen[2]).not.toBe(seen[0]);
    expect(seen[2]!.Text).toBe(replaced.Text);
  });

  test('sessionStorage is the web view session storage', () => {
    const { seen } = capture();
    seen[0]!.sessionStorage.setItem('basket', 'b-1');
    expect(window.sessionStorage.getItem('basket')).toBe('b-1');
    seen[0]!.sessionStorage.removeItem('basket');
    expect(seen[0]!.sessionStorage.getItem('basket')).toBeNull();
  });
});

describe('the confirmation dialog', () => {
  test('is drawn with the platform Overlay over the viewport and follows a theme mounted below it', async () => {
    const tokens = sampleTokens({ overlay: { backdrop: 'rgba(9, 9, 9, 0.5)' } });
    let answer: Promise<boolean> | undefined;
    function Asker() {
      const confirm = useConfirm();
      useEffect(() => {
        answer = confirm({ message: 'Cancelar a venda?\nOs itens serão removidos.' });
      }, [confirm]);
      return null;
    }
    render(
      <DesktopPlatformProvider>
        <ThemeProvider tokens={tokens}>
          <Asker />
        </ThemeProvider>
      </DesktopPlatformProvider>,
    );
    const backdrop = document.querySelector<HTMLElement>('[data-overlay-layer="backdrop"]')!;
    expect(backdrop.style.background).toBe('rgba(9, 9, 9, 0.5)');
    expect(document.querySelector('[data-overlay-layer="center"]')!.contains(screen.getByTestId('confirm-dialog'))).toBe(true);
    expect(screen.getByTestId('confirm-dialog').getAttribute('role')).toBe('dialog');

    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Confirmar' }));
    });
    await expect(answer).resolves.toBe(true);
    expect(screen.queryByTestId('confirm-dialog')).toBeNull();
  });
});
