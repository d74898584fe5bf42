/** A daily window of local time, [start, end) in minutes after midnight; it may run past midnight. */
export interface QuietHours {
  startMinute: number;
  endMinute: number;
}

/** When a terminal with no setting of its own restarts even if it was never idle: shops are closed. */
export const DEFAULT_QUIET_HOURS = '03:00-05:00';

const WINDOW = /^([01]\d|2[0-3]):([0-5]\d)-([01]\d|2[0-3]):([0-5]\d)$/;

/** Reads "HH:MM-HH:MM" (local time); null for anything else, or for an empty window. */
export function parseQuietHours(text: string): QuietHours | null {
  const match = WINDOW.exec(text.trim());
  if (!match) return null;
  const [, startH, startM, endH, endM] = match.map(Number) as [number, number, number, number, number];
  const window = { startMinute: startH * 60 + startM, endMinute: endH * 60 + endM };
  return window.startMinute === window.endMinute ? null : window;
}

/** Whether the local time of `now` falls inside the window. */
export function isWithinQuietHours(now: Date, window: QuietHours): boolean {
  const minute = now.getHours() * 60 + now.getMinutes();
  const { startMinute, endMinute } = window;
  return startMinute < endMinute ? minute >= startMinute && minute < endMinute : minute >= startMinute || minute < endMinute;
}

export function formatQuietHours(window: QuietHours): string {
  const hhmm = (minutes: number) => `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;
  return `${hhmm(window.startMinute)}–${hhmm(window.endMinute)}`;
}
