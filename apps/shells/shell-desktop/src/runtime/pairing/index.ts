export { credentialsStore, createCredentialsStore } from './credentialsStore';
export type { CredentialsStore, PersistedSession } from './credentialsStore';
export { createDesktopPairingCapability } from './DesktopPairingCapability';
export type { DesktopPairingCapability, DesktopPairingDeps } from './DesktopPairingCapability';
export { buildCodePairPayload, decodeQRString, DEVICE_MODEL_LABEL, normalizePairCode } from './qrScanner';
export { redactPairingLink, redactPairingLinks } from './redactPairingLink';
export { createSecureStorage, secureGet, secureRemove, secureSet, secureStorage } from './secureStorage';
export type { SecureStorage } from './secureStorage';
