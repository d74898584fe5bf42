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
  restoreOperatorSession,
  sessionService,
  setOperatorSession,
  syncSessionToken,
} from './sessionService';
export type { SessionService } from './sessionService';
export { followSessionTopics, SESSION_TOPICS, sessionAccessToken } from './sessionTopics';
