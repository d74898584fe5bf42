import type { IPairingCapability, PairedIdentity, QRPayload } from '@mfe/pairing';
import { PairingProvider } from '@mfe/pairing';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi, type Mock } from 'vitest';

import { DesktopPlatformProvider } from '../../platform/DesktopPlatformProvider';
import type { PersistedSession } from './credentialsStore';

const host = vi.hoisted(() => ({
  /** Links waiting in the host until the page takes them. */
  pending: [] as string[],
  forwarded: null as (() => void) | null,
  stored: Promise.resolve<PersistedSession | null>(null),
  lost: false,
  syncSessionToken: undefined as unknown as Mock<() => Promise<string>>,
}));

vi.mock('../../platform/host/deepLinks', () => ({
  takeDeepLinks: async () => host.pending.splice(0),
  putBackDeepLinks: (urls: string[]) => host.pending.unshift(...urls),
  onDeepLinksForwarded: (handler: () => void) => {
    host.forwarded = handler;
    return () => {
      host.forwarded = null;
    };
  },
}));
vi.mock('./credentialsStore', () => ({
  credentialsStore: { load: () => host.stored, storedPairingLost: async () => host.lost },
}));
vi.mock('../auth', () => ({ syncSessionToken: () => host.syncSessionToken() }));
vi.mock('../settings', () => ({ shellSettings: { pairingServiceOrigin: 'https://pair.example.com' } }));
vi.mock('./StorageDebugPanel', () => ({ StorageDebugPanel: () => null }));

const { BootstrapGate } = await import('./BootstrapGate');

const identity = (tenantId: string): PairedIdentity => ({ tenantId, themeId: 'th', layoutId: 'l', credentials: { accessToken: 'a' } });

const payload = {
  pairEndpoint: 'https://api.example.com/device/v1/pair',
  deviceId: 'dev-1',
  token: 'tok',
  tenantId: 't-1',
  tenantSlug: 'loja',
  channel: 'pdv',
  services: Object.fromEntries(['config-manager', 'mfe-registry-api', 'device-api', 'auth-api'].map((id) => [id, `https://${id}.example.com`])),
};
const LINK = `brenko://pair?qr=${encodeURIComponent(btoa(JSON.stringify(payload)))}`;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function mount(pair: (qr: QRPayload) => Promise<PairedIdentity>, forceQR = false) {
  const capability: IPairingCapability = {
    scanQR: () => Promise.reject(new Error('no camera')),
    pair: vi.fn(pair),
    refresh: (creds) => Promise.resolve(creds),
    subscribeCommands: () => () => undefined,
    clear: async () => undefined,
  };
  const onReady = vi.fn();
  render(
    <DesktopPlatformProvider>
      <PairingProvider pairing={capability}>
        <BootstrapGate onReady={onReady} forceQR={forceQR} />
      </PairingProvider>
    </DesktopPlatformProvider>,
  );
  return { pair: capability.pair as ReturnType<typeof vi.fn>, onReady };
}

const flush = () => act(async () => undefined);

/** A second start forwards `urls`: they wait in the host, and the page is told. */
function forward(urls: string[]) {
  host.pending.push(...urls);
  host.forwarded?.();
}

beforeEach(() => {
  host.pending = [];
  host.forwarded = null;
  host.stored = Promise.resolve(null);
  host.lost = false;
  host.syncSessionToken = vi.fn(async () => 'token');
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});

describe('start-up', () => {
  it('hands a stored identity over without showing the form', async () => {
    host.stored = Promise.resolve({ identity: identity('stored') });
    const { onReady } = mount(async () => identity('new'));
    expect(screen.getByText('Verificando pareamento…')).toBeTruthy();
    await flush();
    expect(onReady).toHaveBeenCalledWith(identity('stored'));
  });

  it('with forceQR shows the form at once and never reads the stored identity', async () => {
    host.stored = Promise.resolve({ identity: identity('stored') });
    const { onReady } = mount(async () => identity('new'), true);
    expect(screen.queryByText('Verificando pareamento…')).toBeNull();
    expect(screen.getByText('Parear este aparelho')).toBeTruthy();
    await flush();
    expect(onReady).not.toHaveBeenCalled();
  });
});

describe('pairing requests', () => {
  it('disables both buttons while pairing and shows the failure in the form', async () => {
    const outcome = deferred<PairedIdentity>();
    const { pair, onReady } = mount(() => outcome.promise);
    await flush();
    fireEvent.change(screen.getByTestId('pairing-code-input'), { target: { value: '12a34b56' } });
    fireEvent.click(screen.getByText('ou colar payload de pareamento (avançado)'));
    fireEvent.click(screen.getByText('Parear com código'));

    expect(pair.mock.calls[0]![0]).toMatchObject({
      endpoint: 'https://pair.example.com/device/v1/pair',
      payload: { pairCode: '123-456' },
    });
    expect(screen.getByTestId('pairing-code-submit').textContent).toBe('Pareando…');
    expect((screen.getByTestId('pairing-code-submit') as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTestId('pairing-paste-submit') as HTMLButtonElement).disabled).toBe(true);

    await act(async () => outcome.reject(new Error('Código expirado — gere um novo (TTL de 5 minutos).')));
    expect(screen.getByTestId('pairing-error').textContent).toBe('Código expirado — gere um novo (TTL de 5 minutos).');
    expect(screen.getByTestId('pairing-code-submit').textContent).toBe('Parear com código');
    expect(onReady).not.toHaveBeenCalled();
  });

  it('a bad code never reaches the capability and its message stays while typing', async () => {
    const { pair } = mount(async () => identity('new'));
    await flush();
    fireEvent.change(screen.getByTestId('pairing-code-input'), { target: { value: '123' } });
    fireEvent.click(screen.getByText('Parear com código'));
    fireEvent.change(screen.getByTestId('pairing-code-input'), { target: { value: '1234' } });
    expect(screen.getByTestId('pairing-error').textContent).toMatch(/^Código inválido/);
    expect(pair).not.toHaveBeenCalled();
  });
});

describe('deep links', () => {
  it('a start-up link and an opened link each pair; an undecodable one only shows its message', async () => {
    host.pending = [LINK];
    const { pair, onReady } = mount(async () => identity('linked'));
    await flush();
    expect(pair).toHaveBeenCalledTimes(1);
    expect(onReady).toHaveBeenCalledWith(identity('linked'));

    await act(async () => forward([LINK]));
    expect(pair).toHaveBeenCalledTimes(2);

    await act(async () => forward(['brenko://pair?x=1']));
    expect(screen.getByTestId('pairing-error').textContent).toBe('Deeplink brenko:// sem parâmetro qr');
    expect(pair).toHaveBeenCalledTimes(2);
  });

  it('logs links without their qr value', async () => {
    host.pending = [LINK];
    mount(async () => identity('linked'));
    await flush();
    expect(console.log).toHaveBeenCalledWith('[deeplink] getCurrent (cold start):', ['brenko://pair?qr=<redacted>']);
  });

  it('a link arriving while the vault is read pairs anew and the stored identity is dropped', async () => {
    const stored = deferred<PersistedSession | null>();
    host.stored = stored.promise;
    const { onReady } = mount(async () => identity('linked'));
    await act(async () => forward([LINK]));
    await act(async () => stored.resolve({ identity: identity('stored') }));
    expect(onReady.mock.calls).toEqual([[identity('linked')]]);
  });
});

describe('recovery', () => {
  it('a link that fails to pair keeps the stored pairing instead of dropping it', async () => {
    const stored = deferred<PersistedSession | null>();
    host.stored = stored.promise;
    host.pending = [LINK];
    const { pair, onReady } = mount(async () => {
      throw new Error('pair HTTP 410: token já usado');
    });
    await flush();
    expect(pair).toHaveBeenCalledTimes(1);
    await act(async () => stored.resolve({ identity: identity('stored') }));
    expect(onReady.mock.calls).toEqual([[identity('stored')]]);
    expect(screen.queryByTestId('pairing-error')).toBeNull();
  });

  it('a pairing superseded by a newer one neither loads its token nor hands its identity on', async () => {
    const older = deferred<PairedIdentity>();
    const outcomes = [older.promise, Promise.resolve(identity('linked'))];
    const { onReady } = mount(() => outcomes.shift()!);
    await flush();
    fireEvent.change(screen.getByTestId('pairing-code-input'), { target: { value: '123456' } });
    fireEvent.click(screen.getByText('Parear com código'));
    await act(async () => forward([LINK]));
    expect(onReady.mock.calls).toEqual([[identity('linked')]]);
    expect(host.syncSessionToken).toHaveBeenCalledTimes(1);

    await act(async () => older.resolve(identity('typed')));
    expect(onReady.mock.calls).toEqual([[identity('linked')]]);
    expect(host.syncSessionToken).toHaveBeenCalledTimes(1);
  });

  it('says so when the stored pairing could not be read', async () => {
    host.lost = true;
    mount(async () => identity('new'));
    await flush();
    await flush();
    expect(screen.getByTestId('pairing-notice').textContent).toBe(
      'O pareamento salvo neste aparelho não pôde ser lido (o cofre foi guardado à parte). Pareie o aparelho de novo.',
    );
  });
});

describe('keyboard', () => {
  it('the code field has focus when the form opens and Enter submits the code', async () => {
    const { pair } = mount(async () => identity('new'), true);
    const input = screen.getByTestId('pairing-code-input');
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: '123 456' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(pair.mock.calls[0]![0]).toMatchObject({ payload: { pairCode: '123-456' } });
  });
});
