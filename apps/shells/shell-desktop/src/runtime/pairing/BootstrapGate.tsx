import { usePlatform } from '@mfe/interface';
import { usePairing, type PairedIdentity, type QRPayload } from '@mfe/pairing';
import { shellErrorMessage } from '@mfe/shell-messages';
import { useCallback, useEffect, useRef, useState } from 'react';

import { getCurrentDeepLinks, onOpenUrl } from '../../platform/host/deepLinks';
import { syncSessionToken } from '../auth';
import type { Distribution } from '../distribution';
import { credentialsStore } from './credentialsStore';
import { takeDeepLink } from './deepLinkIntake';
import { PairingScreen } from './PairingScreen';
import * as S from './pairingScreenStyles';
import { redactPairingLinks } from './redactPairingLink';

export type GatePhase = 'loading' | 'pairing-form' | 'pairing' | 'ready' | 'error';

export interface BootstrapGateProps {
  /** Called with the identity loaded from the vault or freshly paired. */
  onReady: (identity: PairedIdentity) => void;
  /** Shows the form even when an identity is stored (after an unpairing). */
  forceQR?: boolean;
  distribution?: Distribution;
}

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
          return;
        }
        await syncSessionToken();
        if (!current()) return;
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

  const requestPairing = useCallback(
    async (qr: QRPayload) => {
      const mine = ++turn.current;
      const current = () => mine === turn.current;
      setPhase('pairing');
      setErrorMsg(null);
      try {
        const identity = await pairing.pair(qr);
        await syncSessionToken();
        if (!current()) return;
        onReady(identity);
        setPhase('ready');
      } catch (error) {
        if (!current()) return;
        setErrorMsg(shellErrorMessage(error));
        setPhase('pairing-form');
      }
    },
    [pairing, onReady],
  );

  // The subscription lives as long as the gate; it always calls the latest request handler.
  const latestRequest = useRef(requestPairing);
  latestRequest.current = requestPairing;

  useEffect(() => {
    let mounted = true;
    const handle = (urls: readonly string[] | null) => {
      const intake = takeDeepLink(urls);
      if (intake.kind === 'pair') void latestRequest.current(intake.qr);
      else if (intake.kind === 'invalid') setErrorMsg(intake.message);
    };
    const unsubscribe = onOpenUrl((urls) => {
      console.log('[deeplink] onOpenUrl:', redactPairingLinks(urls));
      handle(urls);
    });
    getCurrentDeepLinks().then(
      (urls) => {
        if (!mounted || !urls || urls.length === 0) return;
        console.log('[deeplink] getCurrent (cold start):', redactPairingLinks(urls));
        handle(urls);
      },
      (error: unknown) => console.warn('[deeplink] getCurrent falhou:', shellErrorMessage(error)),
    );
    return () => {
      mounted = false;
      unsubscribe();
    };
  }, []);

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
    <PairingScreen onSubmit={(qr) => void requestPairing(qr)} errorMsg={errorMsg} busy={phase === 'pairing'} distribution={distribution} />
  );
}
