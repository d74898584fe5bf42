const QR_VALUE = /([?&]qr=)[^&#]*/gi;

/**
 * The URL as it may be logged: a pairing link's `qr` value carries a one-time
 * pairing token and is replaced.
 */
export function redactPairingLink(url: string): string {
  return url.replace(QR_VALUE, '$1<redacted>');
}

export function redactPairingLinks(urls: readonly string[]): string[] {
  return urls.map(redactPairingLink);
}
