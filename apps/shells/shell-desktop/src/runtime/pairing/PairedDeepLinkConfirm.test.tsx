import type { IPairingCapability, PairedIdentity } from '@mfe/pairing';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { DesktopPlatformProvider } from '../../platform/DesktopPlatformProvider';

const host = vi.hoisted(() => ({ pending: [] as string[], forwarded: null as (() => void) | null }));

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
vi.mock('../auth', () => ({ syncSessionToken: async () => 'token' }));

const { PairedDeepLinkConfirm } = await import('./PairedDeepLinkConfirm');

const identity = (tenantId: string): PairedIdentity => ({ tenantId, themeId: 'th', layoutId: 'l', credentials: { accessToken: 'a' } });
const payload = {
  pairEndpoint: 'https://api.example.com/device/v1/pair',
  deviceId: 'dev-1',
  token: 'tok',
  tenantId: 't-2',
  tenantSlug: 'loja',
  channel: 'pdv',
  services: Object.fromEntries(['config-manager', 'mfe-registry-api', 'device-api', 'auth-api'].map((id) => [id, `https://${id}.example.com`])),
};
const LINK = `brenko://pair?qr=${encodeURIComponent(btoa(JSON.stringify(payload)))}`;

function mount() {
  const pair = vi.fn(async () => identity('t-2'));
  const capability = { pair } as unknown as IPairingCapability;
  const onPaired = vi.fn();
  render(
    <DesktopPlatformProvider>
      <PairedDeepLinkConfirm pairing={capability} identity={identity('t-1')} onPaired={onPaired} />
    </DesktopPlatformProvider>,
  );
  return { pair, onPaired };
}

async function forward(urls: string[]) {
  await act(async () => {
    host.pending.push(...urls);
    host.forwarded?.();
  });
}

beforeEach(() => {
  host.pending = [];
  host.forwarded = null;
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});

describe('a pairing link while paired', () => {
  it('asks first: Escape keeps the pairing, Enter on the focused confirm button replaces it', async () => {
    const { pair, onPaired } = mount();
    await forward([LINK]);
    const dialog = await screen.findByTestId('confirm-dialog');
    expect(dialog.textContent).toContain('t-1');
    expect(document.activeElement).toBe(screen.getByTestId('confirm-dialog-confirm'));

    await act(async () => {
      fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    });
    expect(screen.queryByTestId('confirm-dialog')).toBeNull();
    expect(pair).not.toHaveBeenCalled();

    await forward([LINK]);
    await screen.findByTestId('confirm-dialog');
    await act(async () => {
      fireEvent.keyDown(document.activeElement!, { key: 'Enter' });
    });
    expect(pair).toHaveBeenCalledTimes(1);
    expect(onPaired).toHaveBeenCalledWith(identity('t-2'));
  });

  it('a link waiting in the host when the paired screen mounts is asked about too', async () => {
    host.pending = [LINK];
    const { pair } = mount();
    await screen.findByTestId('confirm-dialog');
    expect(pair).not.toHaveBeenCalled();
  });
});
