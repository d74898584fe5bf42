/**
 * ISO-8601 texts the date types accept: a calendar date (YYYY-MM-DD, YYYY-MM,
 * YYYY) or a date and time ("T" or a space, HH:MM with optional seconds and
 * fraction, optional "Z" or offset). Every part is checked against the
 * calendar: "2024-02-30" and "25:00" are not dates.
 */
const ISO_DATE =
  /^(\d{4})(?:-(\d{2})(?:-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?(Z|[+-]\d{2}(?::?\d{2})?)?)?)?)?$/;

export interface CalendarDate {
  year: number;
  month: number;
  day: number;
}

export type ParsedIsoDate =
  | { kind: 'date'; date: CalendarDate }
  /** `instant` in epoch milliseconds; a time without offset is local time of the terminal. */
  | { kind: 'datetime'; date: CalendarDate; instant: number };

function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

function offsetMinutes(zone: string): number | null {
  if (zone === 'Z') return 0;
  const match = /^([+-])(\d{2}):?(\d{2})?$/.exec(zone);
  if (!match) return null;
  const hours = Number(match[2]);
  const minutes = Number(match[3] ?? '0');
  if (hours > 23 || minutes > 59) return null;
  return (match[1] === '-' ? -1 : 1) * (hours * 60 + minutes);
}

/** Local time of the terminal; `setFullYear` keeps years below 100 as written. */
function localInstant(date: CalendarDate, hour: number, minute: number, second: number, ms: number): number {
  const local = new Date(2000, 0, 1, hour, minute, second, ms);
  local.setFullYear(date.year, date.month - 1, date.day);
  local.setHours(hour, minute, second, ms);
  return local.getTime();
}

function utcInstant(date: CalendarDate, hour: number, minute: number, second: number, ms: number): number {
  const utc = new Date(0);
  utc.setUTCFullYear(date.year, date.month - 1, date.day);
  utc.setUTCHours(hour, minute, second, ms);
  return utc.getTime();
}

export function parseIsoDate(value: unknown): ParsedIsoDate | null {
  if (typeof value !== 'string') return null;
  const match = ISO_DATE.exec(value.trim());
  if (!match) return null;
  const [, y, mo, d, h, mi, s, fraction, zone] = match;
  const date: CalendarDate = { year: Number(y), month: Number(mo ?? '1'), day: Number(d ?? '1') };
  if (date.month < 1 || date.month > 12) return null;
  if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return null;
  if (h === undefined) return { kind: 'date', date };

  const hour = Number(h);
  const minute = Number(mi);
  const second = Number(s ?? '0');
  if (hour > 23 || minute > 59 || second > 59) return null;
  const ms = fraction === undefined ? 0 : Math.floor(Number(`0.${fraction}`) * 1000);
  if (zone === undefined) return { kind: 'datetime', date, instant: localInstant(date, hour, minute, second, ms) };
  const offset = offsetMinutes(zone);
  if (offset === null) return null;
  return { kind: 'datetime', date, instant: utcInstant(date, hour, minute, second, ms) - offset * 60_000 };
}

const pad2 = (n: number) => String(n).padStart(2, '0');
const pad4 = (n: number) => String(n).padStart(4, '0');

function formatDay(date: CalendarDate): string {
  return `${pad2(date.day)}/${pad2(date.month)}/${pad4(date.year)}`;
}

function localParts(instant: number): { date: CalendarDate; time: string } {
  const d = new Date(instant);
  return {
    date: { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate() },
    time: `${pad2(d.getHours())}:${pad2(d.getMinutes())}:${pad2(d.getSeconds())}`,
  };
}

/** DD/MM/YYYY: a calendar date shows its own day in every zone; an instant shows its local day. */
export function formatDateDisplay(parsed: ParsedIsoDate): string {
  return parsed.kind === 'date' ? formatDay(parsed.date) : formatDay(localParts(parsed.instant).date);
}

/** "DD/MM/YYYY, HH:MM:SS" local; a calendar date stands for midnight UTC of that day. */
export function formatDateTimeDisplay(parsed: ParsedIsoDate): string {
  const instant = parsed.kind === 'date' ? utcInstant(parsed.date, 0, 0, 0, 0) : parsed.instant;
  const { date, time } = localParts(instant);
  return `${formatDay(date)}, ${time}`;
}
