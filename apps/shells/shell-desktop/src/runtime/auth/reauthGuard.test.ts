import { describe, expect, it, vi } from 'vitest';

import { AUTH_FAILURES_REASON, createReauthGuard } from './reauthGuard';

function setup() {
  const events: string[] = [];
  const guard = createReauthGuard({
    capability: { clear: async () => void events.push('clear') },
    session: { clearTokenInMemory: () => void events.push('memory') },
    onUnpaired: (reason) => void events.push(`unpaired ${reason}`),
  });
  return { guard, events };
}

type Step = 'refused' | 'accepted';

describe('createReauthGuard', () => {
  const cases: Array<[string, Step[], string[]]> = [
    ['two refusals', ['refused', 'refused'], []],
    [
      'two refusals, a success, two refusals',
      ['refused', 'refused', 'accepted', 'refused', 'refused'],
      [],
    ],
    ['three refusals in a row', ['refused', 'refused', 'refused'], ['clear', 'memory', 'unpaired auth-failures-3']],
    [
      'a success then three refusals',
      ['accepted', 'refused', 'refused', 'refused'],
      ['clear', 'memory', 'unpaired auth-failures-3'],
    ],
  ];
  it.each(cases)('%s', async (_case, steps, expected) => {
    const { guard, events } = setup();
    for (const step of steps) {
      if (step === 'refused') await guard.handleAuthFailure();
      else guard.noteSuccess();
    }
    expect(events).toEqual(expected);
  });

  it('starts counting afresh after unpairing', async () => {
    const { guard, events } = setup();
    for (let i = 0; i < 5; i += 1) await guard.handleAuthFailure();
    expect(events.filter((event) => event.startsWith('unpaired'))).toEqual([`unpaired ${AUTH_FAILURES_REASON}`]);
  });

  it('unpairs at once with the reason given, once for reasons arriving together', async () => {
    const { guard, events } = setup();
    await Promise.all([guard.forceUnpair('wipe'), guard.forceUnpair('disable')]);
    expect(events).toEqual(['clear', 'memory', 'unpaired wipe']);
    await guard.forceUnpair('auth-expired');
    expect(events.at(-1)).toBe('unpaired auth-expired');
  });

  it('still reports the terminal unpaired when clearing the capability fails', async () => {
    const onUnpaired = vi.fn();
    const memory = vi.fn();
    const guard = createReauthGuard({
      capability: { clear: () => Promise.reject(new Error('vault gone')) },
      session: { clearTokenInMemory: memory },
      onUnpaired,
    });
    await expect(guard.forceUnpair('wipe')).rejects.toThrow('vault gone');
    expect(memory).toHaveBeenCalled();
    expect(onUnpaired).toHaveBeenCalledWith('wipe');
  });
});

describe('createReauthGuard with a device login before unpairing', () => {
  it.each([
    ['renewed', []],
    ['unavailable', []],
    ['refused', ['clear', 'memory', 'unpaired auth-failures-3']],
  ] as const)('a third refusal tries the login first: %s', async (renewal, expected) => {
    const events: string[] = [];
    const renew = vi.fn(async () => renewal);
    const guard = createReauthGuard({
      capability: { clear: async () => void events.push('clear') },
      session: { clearTokenInMemory: () => void events.push('memory') },
      onUnpaired: (reason) => void events.push(`unpaired ${reason}`),
      renewDeviceToken: renew,
    });
    for (let i = 0; i < 3; i += 1) await guard.handleAuthFailure();
    expect(renew).toHaveBeenCalledTimes(1);
    expect(events).toEqual(expected);
    // After a renewal the count starts afresh: two more refusals do not try again.
    if (renewal !== 'refused') {
      await guard.handleAuthFailure();
      await guard.handleAuthFailure();
      expect(renew).toHaveBeenCalledTimes(1);
    }
  });
});
