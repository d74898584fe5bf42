import type { QRPayload } from '@mfe/pairing';
import { backendUrls, errorMessage, isRecord, SERVICE_IDS, trimTrailingSlashes } from '@mfe/interface';

import { PAIRING_MESSAGES as M } from './pairingMessages';

/** The terminal type sent with code pairing: a friendly label, not tenant data. */
export const DEVICE_MODEL_LABEL = 'Tavrion Desktop (Desktop)';

const DEEP_LINK_PREFIX = 'brenko://';
const REQUIRED_MEMBERS = ['deviceId', 'token', 'tenantId', 'tenantSlug', 'channel'] as const;
const REQUIRED_SERVICES = [
  SERVICE_IDS.configManager,
  SERVICE_IDS.mfeRegistryApi,
  SERVICE_IDS.deviceApi,
  SERVICE_IDS.authApi,
] as const;

function isHttpsUrl(value: unknown): value is string {
  return typeof value === 'string' && value.startsWith('https://');
}

/** The `qr` parameter of a deep link, or null when it has none. */
function deepLinkQr(link: string): string | null {
  try {
    return new URL(link).searchParams.get('qr') || null;
  } catch {
    return null;
  }
}

/**
 * Text of a standard Base64 value. A `+` left unescaped in the link's query
 * arrives as a space, which Base64 never holds, so spaces are turned back.
 * The bytes are UTF-8 when they decode as such; otherwise one character each.
 */
function decodeBase64Text(value: string): string {
  const binary = atob(value.replace(/ /g, '+'));
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return binary;
  }
}

function parseJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch (error) {
    throw new Error(M.notJson(errorMessage(error)));
  }
}

/** Decodes a pasted pairing payload, or a `brenko://pair?qr=` deep link carrying one. */
export function decodeQRString(raw: string): QRPayload {
  let text = raw.trim();
  if (text.startsWith(DEEP_LINK_PREFIX)) {
    const qr = deepLinkQr(text);
    if (qr === null) throw new Error(M.deepLinkWithoutQr);
    try {
      text = decodeBase64Text(qr);
    } catch (error) {
      throw new Error(M.notJson(errorMessage(error)));
    }
  }

  const value = parseJson(text);
  if (!isRecord(value)) throw new Error(M.notObject);
  const { pairEndpoint, ...payload } = value;
  if (!isHttpsUrl(pairEndpoint)) throw new Error(M.pairEndpointNotHttps);
  for (const member of REQUIRED_MEMBERS) {
    const memberValue = payload[member];
    if (typeof memberValue !== 'string' || memberValue.length === 0) throw new Error(M.memberRequired(member));
  }
  const services = payload.services;
  if (!isRecord(services)) throw new Error(M.memberRequired('services'));
  for (const id of REQUIRED_SERVICES) {
    if (!isHttpsUrl(services[id])) throw new Error(M.serviceNotHttps(id));
  }
  return { endpoint: pairEndpoint, payload };
}

/** The canonical NNN-NNN form of a six-digit code typed with any separators, or null. */
export function normalizePairCode(raw: string): string | null {
  const digits = raw.replace(/[^0-9]/g, '');
  return digits.length === 6 ? `${digits.slice(0, 3)}-${digits.slice(3)}` : null;
}

/** The payload for pairing by code against the pairing service at `deviceApiOrigin`. */
export function buildCodePairPayload(rawCode: string, model: string, deviceApiOrigin: string): QRPayload {
  const pairCode = normalizePairCode(rawCode);
  if (pairCode === null) throw new Error(M.invalidCode);
  const origin = trimTrailingSlashes(deviceApiOrigin.trim());
  if (!origin.startsWith('https://')) throw new Error(M.pairingServiceNotConfigured);
  return { endpoint: backendUrls.devicePair(origin), payload: { pairCode, model } };
}
