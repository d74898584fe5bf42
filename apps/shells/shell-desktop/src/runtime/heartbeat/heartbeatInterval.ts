import { describeValue } from './pendingCommand';

/** The shortest period a device service may set: a fleet beating faster would load it for no news. */
export const HEARTBEAT_INTERVAL_MIN_SEC = 10;
/** The longest: a terminal must still hear "wipe" or "disable" within the hour. */
export const HEARTBEAT_INTERVAL_MAX_SEC = 60 * 60;

export type HeartbeatInterval =
  | { kind: 'none' }
  | { kind: 'period'; seconds: number }
  /** `description` is safe to log: quoted, escaped and short. */
  | { kind: 'rejected'; description: string };

/** The `heartbeatIntervalSec` of a heartbeat answer, when it is a period the terminal may take. */
export function readHeartbeatInterval(answer: unknown): HeartbeatInterval {
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) return { kind: 'none' };
  const value = (answer as { heartbeatIntervalSec?: unknown }).heartbeatIntervalSec;
  if (value === undefined || value === null) return { kind: 'none' };
  if (typeof value !== 'number') return { kind: 'rejected', description: describeValue(value) };
  if (Number.isFinite(value) && value >= HEARTBEAT_INTERVAL_MIN_SEC && value <= HEARTBEAT_INTERVAL_MAX_SEC) {
    return { kind: 'period', seconds: value };
  }
  return { kind: 'rejected', description: `${value} (fora de ${HEARTBEAT_INTERVAL_MIN_SEC}–${HEARTBEAT_INTERVAL_MAX_SEC} s)` };
}
