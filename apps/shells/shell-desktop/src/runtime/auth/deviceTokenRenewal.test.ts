import { describe, expect, test, vi } from 'vitest';

import type { DeviceTokenAnswer } from '../../platform/host/pairing';
import { createDeviceTokenRenewal } from './deviceTokenRenewal';

function setup(answer: () => Promise<DeviceTokenAnswer>) {
  const sync = vi.fn(async () => 'new');
  const capability = { renewDeviceToken: vi.fn(answer) };
  const renew = createDeviceTokenRenewal({ capability, session: { syncSessionToken: sync } });
  return { renew, capability, sync };
}

describe('createDeviceTokenRenewal', () => {
  test.each<[string, () => Promise<DeviceTokenAnswer>, string]>([
    ['a login answered', async () => ({ outcome: 'renewed', accessToken: 'new' }), 'renewed'],
    ["the service's refusal", async () => ({ outcome: 'refused', message: 'refresh HTTP 401: x', status: 401 }), 'refused'],
    ["a gateway's 404", async () => ({ outcome: 'unavailable', message: 'refresh HTTP 404: <h1>', status: 404 }), 'unavailable'],
    ['a host failure', async () => Promise.reject(new Error('command pairing.device_token not found')), 'unavailable'],
  ])('%s → %s', async (_case, answer, outcome) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const { renew, sync } = setup(answer);
    expect(await renew()).toBe(outcome);
    expect(sync).toHaveBeenCalledTimes(outcome === 'renewed' ? 1 : 0);
    vi.restoreAllMocks();
  });

  test('callers arriving during a login share it; a later call logs in again', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    let answer: (value: DeviceTokenAnswer) => void = () => {};
    const { renew, capability } = setup(() => new Promise((resolve) => (answer = resolve)));
    const first = renew();
    const second = renew();
    await vi.waitFor(() => expect(capability.renewDeviceToken).toHaveBeenCalledTimes(1));
    answer({ outcome: 'renewed', accessToken: 'n' });
    expect(await Promise.all([first, second])).toEqual(['renewed', 'renewed']);
    capability.renewDeviceToken.mockImplementation(async () => ({ outcome: 'renewed', accessToken: 'm' }));
    await renew();
    expect(capability.renewDeviceToken).toHaveBeenCalledTimes(2);
    vi.restoreAllMocks();
  });
});
