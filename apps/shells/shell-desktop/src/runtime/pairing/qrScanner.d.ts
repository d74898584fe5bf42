import type { QRPayload } from '@mfe/pairing';
/** The terminal type sent with code pairing: a friendly label, not tenant data. */
export declare const DEVICE_MODEL_LABEL = "Tavrion Desktop (Desktop)";
/** Decodes a pasted pairing payload, or a `brenko://pair?qr=` deep link carrying one. */
export declare function decodeQRString(raw: string): QRPayload;
/** The canonical NNN-NNN form of a six-digit code typed with any separators, or null. */
export declare function normalizePairCode(raw: string): string | null;
/** The payload for pairing by code against the pairing service at `deviceApiOrigin`. */
export declare function buildCodePairPayload(rawCode: string, model: string, deviceApiOrigin: string): QRPayload;
