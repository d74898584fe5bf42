/**
 * The URL with every query value replaced by "…": the keys stay for support,
 * the values (CPF numbers, e-mail addresses) stay out of logs and messages.
 */
export function logSafeUrl(url: string): string {
  const at = url.indexOf('?');
  if (at < 0) return url;
  const hash = url.indexOf('#', at);
  const keys = url
    .slice(at + 1, hash < 0 ? undefined : hash)
    .split('&')
    .filter((pair) => pair !== '')
    .map((pair) => `${pair.split('=')[0]}=…`);
  return `${url.slice(0, at)}?${keys.join('&')}`;
}
