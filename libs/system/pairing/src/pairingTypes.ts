/** What a pairing code or pasted payload resolves to: where to post, and what. */
export interface QRPayload {
  /** Absolute URL the payload is posted to. */
  endpoint: string;
  /** Opaque to the shell; the capability decides how to send it. */
  payload: Record<string, unknown>;
  /**
   * The deep link exactly as the host delivered it, when the payload came from
   * one: the host replaces an existing pairing only for a link it received.
   */
  link?: string;
}

export interface PairingCredentials {
  /** Bearer JWT for tenant-scoped calls. */
  accessToken: string;
  refreshToken?: string;
  expiresIn?: number;
  /** Opaque; read only by `refresh`. */
  refreshPayload?: Record<string, unknown>;
}

/** The result of pairing: everything tenant-specific the shell starts from. */
export interface PairedIdentity {
  tenantId: string;
  themeId: string;
  layoutId: string;
  credentials: PairingCredentials;
  /** Service id → base URL. */
  services?: Record<string, string>;
}

/** A remote command delivered to the terminal. */
export interface PairingCommand {
  type: string;
  payload?: unknown;
}

export type PairingCommandHandler = (command: PairingCommand) => void;

export interface IPairingCapability {
  /** Reads a pairing payload from a camera, where the shell has one. */
  scanQR(): Promise<QRPayload>;
  /** Pairs the terminal; resolves with the identity once it is persisted. */
  pair(qr: QRPayload): Promise<PairedIdentity>;
  /** Renews the credentials; resolves with the merged credentials once persisted. */
  refresh(creds: PairingCredentials): Promise<PairingCredentials>;
  /** Returns the function that removes the handler. */
  subscribeCommands(handler: PairingCommandHandler): () => void;
  /** Drops every command handler and removes the stored credentials; `reason` says why (a remote command, a refusal). */
  clear(reason?: string): Promise<void>;
}
