import type { IPairingCapability, PairingCommand } from '@mfe/pairing';
import { type CredentialsStore } from './credentialsStore';
export interface DesktopPairingCapability extends IPairingCapability {
    /** Hands a remote command to every subscribed handler, in subscription order. */
    dispatchCommand(cmd: PairingCommand): void;
}
export interface DesktopPairingDeps {
    store?: CredentialsStore;
    /** The machine's host name, sent with every pairing request. */
    hostName?: () => Promise<string>;
}
export declare function createDesktopPairingCapability(deps?: DesktopPairingDeps): DesktopPairingCapability;
