import type { QRPayload } from '@mfe/pairing';

import { pastePairingAttempt } from './pairingScreenRules';

/** What a delivered list of deep links asks of the gate. */
export type DeepLinkIntake = { kind: 'none' } | { kind: 'pair'; qr: QRPayload } | { kind: 'invalid'; message: string };

/** Only the first URL of a delivery counts; it goes along unchanged, so that the host knows it as its own. */
export function takeDeepLink(urls: readonly string[] | null | undefined): DeepLinkIntake {
  const first = urls?.[0];
  if (first === undefined) return { kind: 'none' };
  const attempt = pastePairingAttempt(first);
  return attempt.ok ? { kind: 'pair', qr: { ...attempt.qr, link: first } } : { kind: 'invalid', message: attempt.message };
}
