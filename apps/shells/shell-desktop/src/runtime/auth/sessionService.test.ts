import type { PairedIdentity } from '@mfe/pairing';
import { describe, expect, it } from 'vitest';

import { createCredentialsStore } from '../pairing/credentialsStore';
import { FakePairingHost } from '../../test-support/fakePairingHost';
import { createSessionService } from './sessionService';
import { jwt } from './testTokens';

const IDENTITY: PairedIdentity = {
  tenantId: 't',
  themeId: 'th',
  layoutId: 'l',
  credentials: { accessToken: 'device-jwt' },
};

function setup(stored: { identity?: boolean } = {}) {
  const host = new FakePairingHost();
  if (stored.identity) host.stored = IDENTITY;
  const session = createSessionService({ store: createCredentialsStore(host) });
  return { host, session };
}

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
