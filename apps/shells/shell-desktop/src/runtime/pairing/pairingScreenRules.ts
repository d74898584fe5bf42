import type { QRPayload } from '@mfe/pairing';
import { shellErrorMessage } from '@mfe/shell-messages';

import type { Distribution } from '../distribution';
import { shellSettings } from '../settings';
import { buildCodePairPayload, decodeQRString, DEVICE_MODEL_LABEL } from './qrScanner';

/** A pairing request ready to send, or the message explaining why the input cannot be sent. */
export type PairingAttempt = { ok: true; qr: QRPayload } | { ok: false; message: string };

function attempt(build: () => QRPayload): PairingAttempt {
  try {
    return { ok: true, qr: build() };
  } catch (error) {
    return { ok: false, message: shellErrorMessage(error) };
  }
}

/** Host and port of the distribution's pairing host, or the raw value when it is not a URL; help text only. */
export function suggestedPairingHost(distribution?: Distribution): string | null {
  const raw = distribution?.pairing?.host;
  if (!raw) return null;
  try {
    return new URL(raw).host || raw;
  } catch {
    return raw;
  }
}

export function pairingTitle(distribution?: Distribution): string {
  return distribution?.productName ? `Parear ${distribution.productName}` : 'Parear este aparelho';
}

export function codePairingAttempt(code: string, serviceOrigin: string = shellSettings.pairingServiceOrigin): PairingAttempt {
  return attempt(() => buildCodePairPayload(code, DEVICE_MODEL_LABEL, serviceOrigin));
}

export function pastePairingAttempt(text: string): PairingAttempt {
  return attempt(() => decodeQRString(text));
}

/** The screen's own validation message wins over the last failed pairing. */
export function shownPairingError(localError: string | null, pairingError: string | null | undefined): string | null {
  return localError ?? pairingError ?? null;
}
