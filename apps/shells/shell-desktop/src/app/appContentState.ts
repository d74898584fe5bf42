import type { PairedIdentity } from '@mfe/pairing';

export interface AppContentState {
  identity: PairedIdentity | null;
  /** Show the pairing form even if an identity is still stored (right after an unpairing). */
  forceQR: boolean;
  /** Part of the gate's key: every unpairing mounts a fresh gate. */
  unpairCounter: number;
}

export const initialAppContentState: AppContentState = { identity: null, forceQR: false, unpairCounter: 0 };

export function withPairedIdentity(state: AppContentState, identity: PairedIdentity): AppContentState {
  return { ...state, identity, forceQR: false };
}

export function afterUnpairing(state: AppContentState): AppContentState {
  return { identity: null, forceQR: true, unpairCounter: state.unpairCounter + 1 };
}

export function showsPairingFlow(state: AppContentState): boolean {
  return state.identity === null || state.forceQR;
}
