import type { MfeEntry } from '@mfe/mfe-loader';
import { ShellErrorProvider, useShellErrors } from '@mfe/shell-messages';
import { init } from '@module-federation/enhanced/runtime';
import { render, screen } from '@testing-library/react';
import type { ReactElement } from 'react';
import { beforeAll, expect, test, vi } from 'vitest';

import { toMfeProxyUrl } from '../../platform/host/mfeProxyUrl';
import { RemoteMfe } from './RemoteMfe';

// No host answers in these tests: this one offers every group a test feature could ask for.
vi.mock('./hostApi', () => ({ hostApi: async () => ({ version: '1.0.0', commandGroups: ['app'] }) }));

const feature = (id: string, FeatureRoot: (props: Record<string, unknown>) => ReactElement) => ({
  default: { manifest: { id, name: id, domain: 'test', version: '1' }, FeatureRoot },
});

// Remote containers served from memory by entry URL, under the real federation runtime.
const containers: Record<string, Record<string, () => unknown> | Error> = {};
const requestedEntries: string[] = [];

beforeAll(() => {
  init({
    name: 'shell',
    remotes: [],
    plugins: [
      {
        name: 'memory-containers',
        loadEntry({ remoteInfo }) {
          requestedEntries.push(remoteInfo.entry);
          const container = containers[remoteInfo.entry];
          if (!container || container instanceof Error) throw container ?? new Error('not found');
          // The runtime awaits whatever `get` returns; its declared type is narrower.
          return { init: async () => undefined, get: (async (module: string) => () => container[module]?.()) as never };
        },
      },
    ],
  });
});

const entry = (name: string, overrides: Partial<MfeEntry> = {}): MfeEntry => ({
  id: name,
  label: `Modulo ${name}`,
  remoteName: `remote_${name}`,
  remoteUrl: `https://mfe.localhost/${name}/remoteEntry.js`,
  modulePath: './module',
  ...overrides,
});
const serve = (name: string, exposes: Record<string, () => unknown> | Error) => {
  containers[toMfeProxyUrl(`https://mfe.localhost/${name}/remoteEntry.js`)] = exposes;
};

let toasts: ReturnType<typeof useShellErrors>['toasts'] = [];
function ToastProbe() {
  toasts = useShellErrors().toasts;
  return null;
}
const inShell = (children: ReactElement) => (
  <ShellErrorProvider>
    <ToastProbe />
    {children}
  </ShellErrorProvider>
);

test('shows the loading text, then the feature with its initial properties, loaded through mfeproxy', async () => {
  serve('caixa', { './module': () => feature('caixa', (props) => <p>{`caixa de ${String(props.operator)}`}</p>) });
  render(inShell(<RemoteMfe entry={entry('caixa')} initialFeatureProps={{ operator: 'Ana' }} />));
  expect(screen.getByText('Carregando Modulo caixa...')).toBeTruthy();
  expect(await screen.findByText('caixa de Ana')).toBeTruthy();
  expect(requestedEntries).toContain('mfeproxy://proxy/https%3A%2F%2Fmfe.localhost%2Fcaixa%2FremoteEntry.js');
});

test.each([
  ['a functional entry', entry('dados', { kind: 'functional' }), 'Erro ao carregar Modulo dados: MFE "dados" e do kind "functional"', null],
  ['an entry script that fails to load', entry('ausente'), 'Erro ao carregar Modulo ausente: Remote remote_ausente (./module) nao exporta FeatureModule valido.', 'Causa: Error: HTTP 404 em remoteEntry.js'],
])('%s shows the error text and the cause line, never the stack', async (_name, failing, shown, cause) => {
  serve('ausente', new Error('HTTP 404 em remoteEntry.js'));
  const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
  render(inShell(<RemoteMfe entry={failing} />));
  const block = await screen.findByTestId('remote-mfe-error');
  expect(block.textContent).toContain(shown);
  expect(block.textContent).not.toContain('    at ');
  if (cause) expect(block.textContent).toContain(cause);
  expect(logged.mock.calls.some(([line]) => String(line).includes(`"${failing.id}"`))).toBe(true);
  logged.mockRestore();
});

test('a feature that throws while drawing leaves the screen with one toast; its neighbours stay', async () => {
  serve('quebra', {
    './module': () =>
      feature('quebra', () => {
        throw new Error('estoque indefinido');
      }),
  });
  serve('vizinho', { './module': () => feature('vizinho', () => <p>vizinho ok</p>) });
  const quiet = vi.spyOn(console, 'error').mockImplementation(() => {});
  render(
    inShell(
      <>
        <RemoteMfe entry={entry('quebra', { label: 'Estoque' })} />
        <RemoteMfe entry={entry('vizinho')} />
      </>,
    ),
  );
  expect(await screen.findByText('vizinho ok')).toBeTruthy();
  await vi.waitFor(() => expect(toasts).toHaveLength(1));
  expect(toasts[0]).toMatchObject({ level: 'error', title: 'MFE: Estoque', message: 'estoque indefinido' });
  expect(screen.queryByTestId('remote-mfe-loading')).toBeNull();
  quiet.mockRestore();
});

test('a preloaded remote renders at once', () => {
  const preloaded = { module: feature('pronto', () => <p>pronto</p>).default };
  render(inShell(<RemoteMfe entry={entry('pronto')} preloaded={preloaded} />));
  expect(screen.getByText('pronto')).toBeTruthy();
});
