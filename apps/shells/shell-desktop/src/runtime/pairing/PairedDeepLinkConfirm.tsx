import { useConfirm, usePlatform } from '@mfe/interface';
import type { IPairingCapability, PairedIdentity } from '@mfe/pairing';
import { shellErrorMessage } from '@mfe/shell-messages';
import { useState } from 'react';

import { syncSessionToken } from '../auth';
import { takeDeepLink } from './deepLinkIntake';
import { redactPairingLinks } from './redactPairingLink';
import { useDeepLinkInbox } from './useDeepLinkInbox';

export interface PairedDeepLinkConfirmProps {
  pairing: IPairingCapability;
  /** The pairing in force, named in the question. */
  identity: PairedIdentity;
  /** Called with the new identity once the operator confirmed and pairing succeeded. */
  onPaired: (identity: PairedIdentity) => void;
}

export const replacePairingQuestion = (tenantId: string) =>
  `Substituir o pareamento deste aparelho?\nChegou um link de pareamento. O aparelho está pareado com ${tenantId}; confirmar troca esse pareamento pelo do link.`;

/**
 * While the terminal is paired, a pairing link (a QR code scanned, a second
 * start) never replaces the pairing by itself: the operator is asked first,
 * and a refusal or a failing link keeps the pairing in force.
 */
export function PairedDeepLinkConfirm({ pairing, identity, onPaired }: PairedDeepLinkConfirmProps) {
  const { View, Text } = usePlatform();
  const confirm = useConfirm();
  const [failure, setFailure] = useState<string | null>(null);

  useDeepLinkInbox((urls) => {
    console.log('[deeplink] onOpenUrl:', redactPairingLinks(urls));
    const intake = takeDeepLink(urls);
    if (intake.kind === 'invalid') setFailure(intake.message);
    if (intake.kind !== 'pair') return;
    void (async () => {
      const confirmed = await confirm({
        message: replacePairingQuestion(identity.tenantId),
        confirmLabel: 'Substituir pareamento',
        cancelLabel: 'Manter pareamento atual',
        tone: 'danger',
      });
      if (!confirmed) {
        console.warn('[deeplink] link de pareamento recusado; mantido o pareamento atual');
        return;
      }
      try {
        setFailure(null);
        const next = await pairing.pair(intake.qr);
        await syncSessionToken();
        onPaired(next);
      } catch (error) {
        setFailure(shellErrorMessage(error));
      }
    })();
  });

  if (failure === null) return null;
  return (
    <View testID="paired-deeplink-error" style={{ position: 'fixed', bottom: 16, left: 16, right: 16, alignItems: 'center' }}>
      <Text style={{ color: '#fca5a5', background: 'rgba(220,38,38,0.15)', padding: 12, borderRadius: 8 }}>
        Link de pareamento não aplicado: {failure}
      </Text>
    </View>
  );
}
