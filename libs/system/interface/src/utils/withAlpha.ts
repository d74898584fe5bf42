function clampAlpha(alpha: number): number {
  if (Number.isNaN(alpha)) return 1;
  return Math.min(1, Math.max(0, alpha));
}

function expandHexDigits(digits: string): string | null {
  if (digits.length === 3) return digits.replace(/./g, (digit) => digit + digit);
  // A trailing alpha pair in the colour is ignored.
  if (digits.length >= 6) return digits.slice(0, 6);
  return null;
}

/**
 * A hex colour ("#abc", "#aabbcc", "#aabbccdd") as "rgba(r, g, b, alpha)".
 * Anything else (named colours, rgb(), empty or non-text values) is returned
 * unchanged.
 */
export function withAlpha(color: string, alpha: number): string;
export function withAlpha<T>(color: T, alpha: number): T | string;
export function withAlpha(color: unknown, alpha: number): unknown {
  if (typeof color !== 'string' || !color.startsWith('#')) return color;
  const hex = expandHexDigits(color.slice(1));
  if (hex === null || !/^[0-9a-f]{6}$/i.test(hex)) return color;
  const channel = (offset: number) => parseInt(hex.slice(offset, offset + 2), 16);
  return `rgba(${channel(0)}, ${channel(2)}, ${channel(4)}, ${clampAlpha(alpha)})`;
}
