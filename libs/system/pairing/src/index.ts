export { PairingProvider, usePairing, usePairingOptional } from './PairingContext';
export type {
  IPairingCapability,
  PairedIdentity,
  PairingCommand,
  PairingCommandHandler,
  PairingCredentials,
  QRPayload,
} from './pairingTypes';
