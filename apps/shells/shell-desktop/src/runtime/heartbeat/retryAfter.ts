/** The longest pause a back end can ask for; a larger value is read as this one. */
export const RETRY_AFTER_MAX_SEC = 30 * 60;

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const TIME = String.raw`(\d{2}):(\d{2}):(\d{2})`;
const MONTH = `(${MONTHS.join('|')})`;
// The three forms of an HTTP date: IMF-fixdate, the obsolete RFC 850 form and asctime.
const IMF_FIXDATE = new RegExp(String.raw`^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\d{2}) ${MONTH} (\d{4}) ${TIME} GMT$`);
const RFC_850 = new RegExp(String.raw`^(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), (\d{2})-${MONTH}-(\d{2}) ${TIME} GMT$`);
const ASCTIME = new RegExp(String.raw`^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun) ${MONTH} ([ \d]\d) ${TIME} (\d{4})$`);

function utc(year: number, month: string, day: number, hour: string, minute: string, second: string): number | null {
  const h = Number(hour);
  const m = Number(minute);
  const s = Number(second);
  if (day < 1 || day > 31 || h > 23 || m > 59 || s > 60) return null;
  const time = Date.UTC(year, MONTHS.indexOf(month), day, h, m, s);
  // Date.UTC rolls 31 Feb over into March; such a date is not one.
  return new Date(time).getUTCDate() === day ? time : null;
}

/** Milliseconds since the epoch of an HTTP date, or null when the text is not one. */
export function parseHttpDate(text: string): number | null {
  let match = IMF_FIXDATE.exec(text);
  if (match) return utc(Number(match[3]), match[2]!, Number(match[1]), match[4]!, match[5]!, match[6]!);
  match = RFC_850.exec(text);
  if (match) {
    // A two-digit year more than 50 years ahead is in the past century (RFC 9110, 5.6.7).
    const twoDigits = Number(match[3]);
    const currentYear = new Date().getUTCFullYear();
    let year = Math.floor(currentYear / 100) * 100 + twoDigits;
    if (year > currentYear + 50) year -= 100;
    return utc(year, match[2]!, Number(match[1]), match[4]!, match[5]!, match[6]!);
  }
  match = ASCTIME.exec(text);
  if (match) return utc(Number(match[6]), match[1]!, Number(match[2]!.trim()), match[3]!, match[4]!, match[5]!);
  return null;
}

/**
 * The wait a `Retry-After` header asks for, in milliseconds, from `nowMs`:
 * delay-seconds or an HTTP date, at most `RETRY_AFTER_MAX_SEC`; a date in
 * the past asks for no wait. Null when there is no header or it is neither.
 */
export function parseRetryAfter(header: string | null | undefined, nowMs: number): number | null {
  if (header === null || header === undefined) return null;
  const text = header.trim();
  const maxMs = RETRY_AFTER_MAX_SEC * 1000;
  if (/^\d+$/.test(text)) return Math.min(Number(text) * 1000, maxMs);
  const date = parseHttpDate(text);
  if (date === null) return null;
  return Math.min(Math.max(date - nowMs, 0), maxMs);
}
