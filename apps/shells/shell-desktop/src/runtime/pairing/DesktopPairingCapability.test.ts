import type { PairedIdentity, QRPayload } from '@mfe/pairing';
import { describe, expect, it, vi } from 'vitest';

import { createDesktopPairingCapability } from './DesktopPairingCapability';
import { FakePairingHost } from '../../test-support/fakePairingHost';

const PAIR_URL = 'https://pair.example/__service/central/device/v1/pair';
const CODE_QR: QRPayload = { endpoint: PAIR_URL, payload: { pairCode: '123-456', model: 'Tavrion Desktop (Desktop)' } };
const identity = (tenantId: string): PairedIdentity => ({
  tenantId,
  themeId: 'theme-a',
  layoutId: 'layout-b',
  credentials: { accessToken: 'device-jwt', expiresIn: 900, refreshPayload: { deviceId: 'dev-1' } },
});

function setup() {
  const host = new FakePairingHost();
  return { host, capability: createDesktopPairingCapability({ host }) };
}

describe('pair', () => {
  it('hands the code or payload, its endpoint and the deep link it came from to the host and resolves with the stored identity', async () => {
    const { host, capability } = setup();
    const sent: unknown[] = [];
    host.pairAnswer = async (endpoint, payload, link) => {
      sent.push([endpoint, payload, link]);
      return identity('t 1');
    };
    await expect(capability.pair(CODE_QR)).resolves.toEqual(identity('t 1'));
    await capability.pair({ ...CODE_QR, link: 'brenko://pair?qr=e30=' });
    expect(sent).toEqual([
      [PAIR_URL, CODE_QR.payload, undefined],
      [PAIR_URL, CODE_QR.payload, 'brenko://pair?qr=e30='],
    ]);
  });

  it("rejects with the host's message", async () => {
    const { host, capability } = setup();
    host.pairAnswer = () => Promise.reject(new Error('Código expirado — gere um novo (TTL de 5 minutos).'));
    await expect(capability.pair(CODE_QR)).rejects.toThrow('Código expirado');
  });

  it('runs pairings one after another; one superseded before its turn never reaches the host', async () => {
    const { host, capability } = setup();
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const order: string[] = [];
    host.pairAnswer = async (_endpoint, payload) => {
      order.push(String(payload.pairCode));
      if (payload.pairCode === '111-111') await held;
      return identity(String(payload.pairCode));
    };
    const first = capability.pair({ endpoint: PAIR_URL, payload: { pairCode: '111-111' } });
    await vi.waitFor(() => expect(order).toEqual(['111-111']));
    const skipped = capability.pair({ endpoint: PAIR_URL, payload: { pairCode: '222-222' } });
    const last = capability.pair({ endpoint: PAIR_URL, payload: { pairCode: '333-333' } });
    release();
    await expect(first).rejects.toThrow('Pareamento substituído por um pedido mais recente.');
    await expect(skipped).rejects.toThrow('Pareamento substituído');
    expect((await last).tenantId).toBe('333-333');
    expect(order).toEqual(['111-111', '333-333']);
  });
});

describe('refresh', () => {
  it('takes the token the host renewed, and turns a refusal into an error with its status', async () => {
    const { host, capability } = setup();
    host.tokenAnswer = { outcome: 'renewed', accessToken: 'novo', expiresIn: 60 };
    await expect(capability.refresh({ accessToken: 'velho' })).resolves.toEqual({ accessToken: 'novo', expiresIn: 60 });
    host.tokenAnswer = { outcome: 'refused', message: 'refresh HTTP 401: x', status: 401 };
    await expect(capability.refresh({ accessToken: 'velho' })).rejects.toMatchObject({ status: 401 });
  });
});

describe('commands', () => {
  it('reach every handler once, in subscription order, past one that throws', () => {
    const { capability } = setup();
    const seen: string[] = [];
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    capability.subscribeCommands((command) => seen.push(`a:${command.type}`));
    capability.subscribeCommands(() => {
      throw new Error('boom');
    });
    const off = capability.subscribeCommands((command) => seen.push(`c:${command.type}`));
    capability.dispatchCommand({ type: 'wipe' });
    off();
    capability.dispatchCommand({ type: 'disable' });
    expect(seen).toEqual(['a:wipe', 'c:wipe', 'a:disable']);
    error.mockRestore();
  });

  it('clear drops the handlers and asks the host to remove the pairing with the reason', async () => {
    const { host, capability } = setup();
    host.stored = identity('t');
    const handler = vi.fn();
    capability.subscribeCommands(handler);
    await capability.clear('wipe');
    capability.dispatchCommand({ type: 'wipe' });
    expect(handler).not.toHaveBeenCalled();
    expect(host.stored).toBeNull();
    expect(host.calls).toContain('remove');
  });

  it('scanQR is not offered on the desktop', async () => {
    await expect(setup().capability.scanQR()).rejects.toThrow(
      'scanQR() não suportado no shell-desktop — use pareamento por código ou colar payload.',
    );
  });
});
