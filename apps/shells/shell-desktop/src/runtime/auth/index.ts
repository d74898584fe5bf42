export { AUTH_FAILURE_THRESHOLD, AUTH_FAILURES_REASON, createReauthGuard } from './reauthGuard';
export type { ReauthGuard, ReauthGuardOptions } from './reauthGuard';
export {
  clearOperatorSession,
  clearTokenInMemory,
  createSessionService,
  getCurrentToken,
  getDeviceToken,
  getOperatorId,
  getOperatorPermissions,
  hasOperatorSession,
  sessionService,
  setOperatorSession,
  syncSessionToken,
} from './sessionService';
export type { SessionService } from './sessionService';
export { SESSION_TOPICS } from './sessionTopics';
export { createOperatorSession, SESSION_NOTICES, SYNC_SCREEN_LIMIT_MS } from './operatorSession';
export type { OperatorSession, OperatorSessionSnapshot, OperatorSessionStore, SyncState } from './operatorSession';
export type { OperatorProfile } from './operatorSessionRecord';
