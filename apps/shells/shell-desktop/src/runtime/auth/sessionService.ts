import { credentialsStore, type CredentialsStore } from '../pairing/credentialsStore';
import { isTokenExpired, tokenPermissions, tokenSubject } from './tokenClaims';

/**
 * The device's and the operator's tokens, held in memory for synchronous
 * reads by the HTTP client hooks and the heartbeat.
 */
export interface SessionService {
  /** Loads the stored identity's access token into memory. */
  syncSessionToken(): Promise<string | null>;
  /** The operator's token when one is logged in, else the device's. */
  getCurrentToken(): string | null;
  getDeviceToken(): string | null;
  clearTokenInMemory(): void;
  /** Takes effect at once; the token is persisted in the background. */
  setOperatorSession(token: string): void;
  /** Restores a stored, unexpired operator token; true when one was restored. */
  restoreOperatorSession(): Promise<boolean>;
  /** Takes effect at once; the stored token is removed in the background. */
  clearOperatorSession(): void;
  hasOperatorSession(): boolean;
  getOperatorId(): string | null;
  getOperatorPermissions(): string[];
}

export interface SessionServiceOptions {
  store: CredentialsStore;
  now?: () => number;
}

export function createSessionService({ store, now = Date.now }: SessionServiceOptions): SessionService {
  let deviceToken: string | null = null;
  let operatorToken: string | null = null;
  let operatorId: string | null = null;
  // Bumped by every change of the operator session, so that a restore still
  // reading the vault does not undo a login or logout that happened meanwhile.
  let operatorGeneration = 0;

  const setOperator = (token: string | null) => {
    operatorGeneration += 1;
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
    setOperatorSession(token) {
      setOperator(token);
      void store.saveOperatorToken(token).catch(() => undefined);
    },
    async restoreOperatorSession() {
      const generation = operatorGeneration;
      let stored: string | null;
      try {
        stored = await store.getOperatorToken();
      } catch {
        stored = null;
      }
      if (generation !== operatorGeneration) return operatorToken !== null;
      if (!stored || isTokenExpired(stored, now())) {
        if (stored) void store.clearOperatorToken().catch(() => undefined);
        setOperator(null);
        return false;
      }
      setOperator(stored);
      return true;
    },
    clearOperatorSession() {
      setOperator(null);
      void store.clearOperatorToken().catch(() => undefined);
    },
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
  restoreOperatorSession,
  clearOperatorSession,
  hasOperatorSession,
  getOperatorId,
  getOperatorPermissions,
} = sessionService;
