import { createContext, useContext, type ReactNode } from 'react';

import type { IPairingCapability } from './pairingTypes';

const PairingContext = createContext<IPairingCapability | null>(null);
PairingContext.displayName = 'PairingProvider';

export function PairingProvider(props: { pairing: IPairingCapability; children?: ReactNode }) {
  return <PairingContext.Provider value={props.pairing}>{props.children}</PairingContext.Provider>;
}

export function usePairing(): IPairingCapability {
  const pairing = useContext(PairingContext);
  if (pairing === null) throw new Error('usePairing must be used within PairingProvider');
  return pairing;
}

/** The capability, or null outside a `PairingProvider`. */
export function usePairingOptional(): IPairingCapability | null {
  return useContext(PairingContext);
}
