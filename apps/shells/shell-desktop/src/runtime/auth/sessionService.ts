import { credentialsStore, type CredentialsStore } from '../pairing/credentialsStore';
import { tokenPermissions, tokenSubject } from './tokenClaims';

/**
 * The device's and the operator's tokens, held in memory for synchronous
 * reads by the HTTP client hooks and the heartbeat. The operator's session
 * itself (refresh, vault, restart) is kept by `createOperatorSession`.
 */
export interface SessionService {
  /** Loads the stored identity's access token into memory. */
  syncSessionToken(): Promise<string | null>;
  /** The operator's token when one is logged in, else the device's. */
  getCurrentToken(): string | null;
  getDeviceToken(): string | null;
  clearTokenInMemory(): void;
  setOperatorSession(token: string): void;
  clearOperatorSession(): void;
  hasOperatorSession(): boolean;
  getOperatorId(): string | null;
  getOperatorPermissions(): string[];
}

export interface SessionServiceOptions {
  store: Pick<CredentialsStore, 'getAccessToken'>;
}

export function createSessionService({ store }: SessionServiceOptions): SessionService {
  let deviceToken: string | null = null;
  let operatorToken: string | null = null;
  let operatorId: string | null = null;

  const setOperator = (token: string | null) => {
    operatorToken = token;
    operatorId = token === null ? null : tokenSubject(token);
  };

  return {
    async syncSessionToken() {
      deviceToken = await store.getAccessToken();
      return deviceToken;
    },
    getCurrentToken: () => operatorToken ?? deviceToken,
    getDeviceToken: () => deviceToken,
    clearTokenInMemory() {
      deviceToken = null;
      setOperator(null);
    },
    setOperatorSession: (token) => setOperator(token),
    clearOperatorSession: () => setOperator(null),
    hasOperatorSession: () => operatorToken !== null,
    getOperatorId: () => operatorId,
    getOperatorPermissions: () => (operatorToken === null ? [] : tokenPermissions(operatorToken)),
  };
}

/** The page's session. */
export const sessionService: SessionService = createSessionService({ store: credentialsStore });

export const {
  syncSessionToken,
  getCurrentToken,
  getDeviceToken,
  clearTokenInMemory,
  setOperatorSession,
  clearOperatorSession,
  hasOperatorSession,
  getOperatorId,
  getOperatorPermissions,
} = sessionService;
