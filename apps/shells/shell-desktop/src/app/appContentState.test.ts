import type { PairedIdentity } from '@mfe/pairing';
import { expect, it } from 'vitest';

import { afterUnpairing, initialAppContentState, showsPairingFlow, withPairedIdentity } from './appContentState';

const identity: PairedIdentity = { tenantId: 't', themeId: 'th', layoutId: 'l', credentials: { accessToken: 'a' } };

it('every unpairing forces the form and a fresh gate; a new identity lifts the force', () => {
  let state = withPairedIdentity(initialAppContentState, identity);
  expect(showsPairingFlow(state)).toBe(false);

  state = afterUnpairing(state);
  expect(state).toEqual({ identity: null, forceQR: true, unpairCounter: 1 });
  state = afterUnpairing(withPairedIdentity(state, identity));
  expect(state.unpairCounter).toBe(2);
  expect(showsPairingFlow(state)).toBe(true);

  state = withPairedIdentity(state, identity);
  expect(state).toEqual({ identity, forceQR: false, unpairCounter: 2 });
});
