import type { PairedIdentity } from '@mfe/pairing';
import { describe, expect, it } from 'vitest';

import { createCredentialsStore } from '../pairing/credentialsStore';
import { FakePairingHost } from '../../test-support/fakePairingHost';
import { createSessionService } from './sessionService';
import { jwt } from './testTokens';

const NOW = 1_700_000_000_000;
const IDENTITY: PairedIdentity = {
  tenantId: 't',
  themeId: 'th',
  layoutId: 'l',
  credentials: { accessToken: 'device-jwt' },
};

function setup(stored: { identity?: boolean; operatorToken?: string | undefined } = {}) {
  const host = new FakePairingHost();
  if (stored.identity) host.stored = IDENTITY;
  if (stored.operatorToken !== undefined) host.storedOperatorToken = stored.operatorToken;
  const session = createSessionService({ store: createCredentialsStore(host), now: () => NOW });
  const savedOperatorToken = () => host.storedOperatorToken ?? undefined;
  return { host, session, savedOperatorToken };
}

// Lets background persistence finish.
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('tokens in memory', () => {
  it('prefers the operator token for requests and keeps the device token for the device', async () => {
    const { session } = setup({ identity: true });
    expect(session.getCurrentToken()).toBeNull();
    expect(await session.syncSessionToken()).toBe('device-jwt');
    expect(session.getCurrentToken()).toBe('device-jwt');

    const operator = jwt({ sub: 'op-1', permissions: ['a', 1] });
    session.setOperatorSession(operator);
    expect([session.getCurrentToken(), session.getDeviceToken()]).toEqual([operator, 'device-jwt']);
    expect([session.hasOperatorSession(), session.getOperatorId(), session.getOperatorPermissions()]).toEqual([true, 'op-1', ['a']]);

    session.clearTokenInMemory();
    expect([session.getCurrentToken(), session.getOperatorId(), session.getOperatorPermissions()]).toEqual([null, null, []]);
  });

  it('uses an undecodable operator token as a bearer without id or permissions', () => {
    const { session } = setup();
    session.setOperatorSession('opaque');
    expect([session.getCurrentToken(), session.getOperatorId(), session.getOperatorPermissions()]).toEqual(['opaque', null, []]);
  });
});

describe('operator session persistence', () => {
  it('changes memory at once and persists in the background', async () => {
    const { session, savedOperatorToken } = setup();
    session.setOperatorSession('op-token');
    expect(session.getCurrentToken()).toBe('op-token');
    await settle();
    expect(savedOperatorToken()).toBe('op-token');

    session.clearOperatorSession();
    expect(session.hasOperatorSession()).toBe(false);
    await settle();
    expect(savedOperatorToken()).toBeUndefined();
  });

  it('ignores a vault that cannot be written', async () => {
    const { host, session } = setup();
    host.fail('saveOperatorToken').fail('clearOperatorToken');
    session.setOperatorSession('op-token');
    session.clearOperatorSession();
    await settle();
    expect(session.hasOperatorSession()).toBe(false);
  });
});

describe('restoreOperatorSession', () => {
  const cases: Array<[string, string | undefined, boolean, string | undefined]> = [
    ['an unexpired token', jwt({ sub: 'op-1', exp: NOW / 1000 + 60 }), true, 'kept'],
    ['a token without exp', jwt({ sub: 'op-1' }), true, 'kept'],
    ['a token expired one second ago', jwt({ sub: 'op-1', exp: NOW / 1000 - 1 }), false, undefined],
    ['no token', undefined, false, undefined],
  ];
  it.each(cases)('with %s restores: %s', async (_case, stored, restored, afterwards) => {
    const { session, savedOperatorToken } = setup({ operatorToken: stored });
    expect(await session.restoreOperatorSession()).toBe(restored);
    expect(session.hasOperatorSession()).toBe(restored);
    expect(session.getOperatorId()).toBe(restored ? 'op-1' : null);
    await settle();
    expect(savedOperatorToken()).toBe(afterwards === 'kept' ? stored : undefined);
  });

  it('reads a vault failure as no session', async () => {
    const { host, session } = setup({ operatorToken: jwt({ sub: 'op-1' }) });
    host.fail('operatorToken');
    expect(await session.restoreOperatorSession()).toBe(false);
  });

  it('does not undo a login that happened while it was reading', async () => {
    const { session, savedOperatorToken } = setup({ operatorToken: jwt({ sub: 'old', exp: NOW / 1000 - 1 }) });
    const restoring = session.restoreOperatorSession();
    const fresh = jwt({ sub: 'new' });
    session.setOperatorSession(fresh);
    expect(await restoring).toBe(true);
    await settle();
    expect([session.getOperatorId(), savedOperatorToken()]).toEqual(['new', fresh]);
  });
});
