import { SHELL_TOAST_LEVELS, type ShellServerNotification, type ShellToastLevel } from './shellMessageTypes';

export type NotificationPayloadResult =
  | { ok: true; notification: ShellServerNotification }
  | { ok: false; reason: 'json'; error: unknown }
  | { ok: false; reason: 'contract' };

function isLevel(value: unknown): value is ShellToastLevel {
  return typeof value === 'string' && (SHELL_TOAST_LEVELS as readonly string[]).includes(value);
}

/** Reads one "notification" event's data; anything outside the contract is refused. */
export function parseNotificationPayload(data: string): NotificationPayloadResult {
  let parsed: unknown;
  try {
    parsed = JSON.parse(data);
  } catch (error) {
    return { ok: false, reason: 'json', error };
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return { ok: false, reason: 'contract' };
  const record = parsed as Record<string, unknown>;
  if (typeof record.message !== 'string' || !isLevel(record.level)) return { ok: false, reason: 'contract' };
  const notification: ShellServerNotification = { level: record.level, message: record.message };
  if (typeof record.title === 'string') notification.title = record.title;
  return { ok: true, notification };
}

/** Event streams cannot carry headers, so the token travels in the query. */
export function notificationStreamUrl(url: string, token: string): string {
  return `${url}${url.includes('?') ? '&' : '?'}token=${encodeURIComponent(token)}`;
}
