import { PairingProvider, type PairedIdentity } from '@mfe/pairing';
import { useCallback, useState } from 'react';

import { afterUnpairing, initialAppContentState, showsPairingFlow, withPairedIdentity } from './appContentState';
import type { Distribution } from '../runtime/distribution';
import { BootstrapGate } from '../runtime/pairing/BootstrapGate';
import { PairedDeepLinkConfirm } from '../runtime/pairing/PairedDeepLinkConfirm';
import { createDesktopPairingCapability } from '../runtime/pairing/DesktopPairingCapability';
import { PairedApp } from './paired/PairedApp';

/** A new pairing mounts the paired application from scratch. */
function pairedKey(identity: PairedIdentity): string {
  return `${identity.tenantId}/${identity.themeId}/${identity.layoutId}/${identity.credentials.accessToken}`;
}

/** The pairing flow until the terminal has an identity, then the paired application. */
export function AppContent({ distribution }: { distribution: Distribution }) {
  const [pairing] = useState(() => createDesktopPairingCapability());
  const [state, setState] = useState(initialAppContentState);

  const onReady = useCallback((identity: PairedIdentity) => setState((current) => withPairedIdentity(current, identity)), []);
  // Handed to the paired application, which reports remote unpairing through it.
  const onUnpaired = useCallback((reason: string) => {
    console.warn('[unpair]', reason);
    setState(afterUnpairing);
  }, []);

  if (showsPairingFlow(state) || state.identity === null) {
    return (
      <PairingProvider pairing={pairing}>
        <BootstrapGate key={`gate-${state.unpairCounter}`} onReady={onReady} forceQR={state.forceQR} distribution={distribution} />
      </PairingProvider>
    );
  }
  return (
    <PairingProvider pairing={pairing}>
      <PairedApp key={pairedKey(state.identity)} identity={state.identity} capability={pairing} onUnpaired={onUnpaired} />
      <PairedDeepLinkConfirm pairing={pairing} identity={state.identity} onPaired={onReady} />
    </PairingProvider>
  );
}
