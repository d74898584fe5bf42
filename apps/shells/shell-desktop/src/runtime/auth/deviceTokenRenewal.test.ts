import type { PairedIdentity } from '@mfe/pairing';
import { describe, expect, test, vi } from 'vitest';

import { PairingHttpError } from '../pairing/pairingHttp';
import { createDeviceTokenRenewal } from './deviceTokenRenewal';

const identity: PairedIdentity = {
  tenantId: 't',
  themeId: 'th',
  layoutId: 'l',
  credentials: { accessToken: 'old', refreshPayload: { deviceId: 'd', deviceSecret: 's' } },
};

function setup(refresh: () => Promise<unknown>, stored: PairedIdentity | null = identity) {
  const sync = vi.fn(async () => 'new');
  const capability = { refresh: vi.fn(refresh) };
  const renew = createDeviceTokenRenewal({
    capability: capability as never,
    store: { load: async () => (stored ? { identity: stored } : null) },
    session: { syncSessionToken: sync },
  });
  return { renew, capability, sync };
}

describe('createDeviceTokenRenewal', () => {
  test.each([
    ['a login answered', async () => ({ accessToken: 'new' }), 'renewed'],
    ['a login refused with 401', async () => Promise.reject(new PairingHttpError('refresh HTTP 401: x', 401)), 'refused'],
    ['a login refused with 404', async () => Promise.reject(new PairingHttpError('refresh HTTP 404: x', 404)), 'refused'],
    ['a 500', async () => Promise.reject(new PairingHttpError('refresh HTTP 500: x', 500)), 'unavailable'],
    ['a network error', async () => Promise.reject(new TypeError('Load failed')), 'unavailable'],
  ])('%s → %s', async (_case, refresh, outcome) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const { renew, capability, sync } = setup(refresh);
    expect(await renew()).toBe(outcome);
    expect(capability.refresh).toHaveBeenCalledWith(identity.credentials);
    expect(sync).toHaveBeenCalledTimes(outcome === 'renewed' ? 1 : 0);
    vi.restoreAllMocks();
  });

  test('callers arriving during a login share it; a later call logs in again', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    let answer: (value: unknown) => void = () => {};
    const { renew, capability } = setup(() => new Promise((resolve) => (answer = resolve)));
    const first = renew();
    const second = renew();
    await vi.waitFor(() => expect(capability.refresh).toHaveBeenCalledTimes(1));
    answer({ accessToken: 'n' });
    expect(await Promise.all([first, second])).toEqual(['renewed', 'renewed']);
    capability.refresh.mockImplementation(async () => ({ accessToken: 'm' }));
    await renew();
    expect(capability.refresh).toHaveBeenCalledTimes(2);
    vi.restoreAllMocks();
  });

  test('nothing stored is not a refusal', async () => {
    const { renew, capability } = setup(async () => ({}), null);
    expect(await renew()).toBe('unavailable');
    expect(capability.refresh).not.toHaveBeenCalled();
  });
});
