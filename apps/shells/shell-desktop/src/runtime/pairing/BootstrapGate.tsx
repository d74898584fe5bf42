import { usePlatform } from '@mfe/interface';
import { usePairing, type PairedIdentity, type QRPayload } from '@mfe/pairing';
import { shellErrorMessage } from '@mfe/shell-messages';
import { useCallback, useEffect, useRef, useState } from 'react';

import { syncSessionToken } from '../auth';
import type { Distribution } from '../distribution';
import { credentialsStore } from './credentialsStore';
import { takeDeepLink } from './deepLinkIntake';
import { PAIRING_MESSAGES as M } from './pairingMessages';
import { PairingScreen } from './PairingScreen';
import * as S from './pairingScreenStyles';
import { redactPairingLinks } from './redactPairingLink';
import { useDeepLinkInbox } from './useDeepLinkInbox';
import { markStartup } from '../startupMarks';

export type GatePhase = 'loading' | 'pairing-form' | 'pairing' | 'ready' | 'error';

export interface BootstrapGateProps {
  /** Called with the identity loaded from the vault or freshly paired. */
  onReady: (identity: PairedIdentity) => void;
  /** Shows the form even when an identity is stored (after an unpairing). */
  forceQR?: boolean;
  distribution?: Distribution;
}

type PairingOrigin = 'form' | 'deep-link';

/**
 * Restores the stored pairing or shows the pairing screen. The start-up check
 * and every pairing request take a turn; a newer turn makes the older one's
 * late result void, so a deep link arriving while the vault is read wins.
 */
export function BootstrapGate({ onReady, forceQR = false, distribution }: BootstrapGateProps) {
  const { View, Text } = usePlatform();
  const pairing = usePairing();
  const [phase, setPhase] = useState<GatePhase>(forceQR ? 'pairing-form' : 'loading');
  const [errorMsg, setErrorMsg] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const turn = useRef(0);

  useEffect(() => {
    const mine = ++turn.current;
    const current = () => mine === turn.current;
    if (forceQR) {
      setPhase('pairing-form');
      return;
    }
    (async () => {
      try {
        const stored = await credentialsStore.load();
        if (!current()) return;
        if (!stored) {
          setPhase('pairing-form');
          if (await credentialsStore.storedPairingLost()) setNotice(M.storedPairingUnreadable);
          return;
        }
        await syncSessionToken();
        if (!current()) return;
        markStartup('stored-pairing');
        onReady(stored.identity);
        setPhase('ready');
      } catch (error) {
        if (!current()) return;
        setErrorMsg(shellErrorMessage(error));
        setPhase('error');
      }
    })();
    return () => {
      turn.current += 1;
    };
  }, [forceQR, onReady]);

  // Falls back to the stored identity; false when there is none (or it cannot be restored).
  const keepStoredPairing = useCallback(
    async (current: () => boolean, failure: string): Promise<boolean> => {
      try {
        const stored = await credentialsStore.load();
        if (!stored || !current()) return false;
        console.warn('[deeplink] pareamento pelo link falhou; mantido o pareamento salvo:', failure);
        await syncSessionToken();
        if (!current()) return false;
        onReady(stored.identity);
        setPhase('ready');
        return true;
      } catch {
        return false;
      }
    },
    [onReady],
  );

  const requestPairing = useCallback(
    async (qr: QRPayload, origin: PairingOrigin) => {
      const mine = ++turn.current;
      const current = () => mine === turn.current;
      setPhase('pairing');
      setErrorMsg(null);
      try {
        const identity = await pairing.pair(qr);
        // A superseded pairing stays inert: it neither loads its token nor hands its identity on.
        if (!current()) return;
        await syncSessionToken();
        if (!current()) return;
        onReady(identity);
        setPhase('ready');
      } catch (error) {
        if (!current()) return;
        const message = shellErrorMessage(error);
        // A link that fails to pair must not cost the terminal the pairing it already has.
        if (origin === 'deep-link' && !forceQR && (await keepStoredPairing(current, message))) return;
        if (!current()) return;
        setErrorMsg(message);
        setPhase('pairing-form');
      }
    },
    [pairing, onReady, forceQR, keepStoredPairing],
  );

  useDeepLinkInbox((urls, source) => {
    console.log(source === 'cold-start' ? '[deeplink] getCurrent (cold start):' : '[deeplink] onOpenUrl:', redactPairingLinks(urls));
    const intake = takeDeepLink(urls);
    if (intake.kind === 'pair') void requestPairing(intake.qr, 'deep-link');
    else if (intake.kind === 'invalid') setErrorMsg(intake.message);
  });

  if (phase === 'loading') {
    return (
      <View testID="bootstrap-loading" style={S.fullWindow}>
        <Text style={{ color: '#f1f5f9' }}>Verificando pareamento…</Text>
      </View>
    );
  }
  if (phase === 'error') {
    return (
      <View testID="bootstrap-error" style={S.gateError}>
        <Text style={{ color: '#f87171', fontSize: 18, marginBottom: 12 }}>Erro no boot</Text>
        <Text style={{ color: '#e2e8f0', textAlign: 'center', maxWidth: 480 }}>{errorMsg}</Text>
      </View>
    );
  }
  return (
    <PairingScreen
      onSubmit={(qr) => void requestPairing(qr, 'form')}
      errorMsg={errorMsg}
      notice={notice}
      busy={phase === 'pairing'}
      distribution={distribution}
    />
  );
}
