import path from 'node:path';

/** The host's mfeproxy disk cache of an app home. */
export const mfeAssetsDir = (homeRoot: string) => path.join(homeRoot, 'cache', 'br.com.tavrion.pdv', 'mfe-assets');

/** The disk cache's key of a target URL: FNV-1a 64 of its text, 16 hex digits. */
export function fnv1a64(text: string): string {
  let hash = 0xcbf29ce484222325n;
  for (const byte of Buffer.from(text, 'utf8')) {
    hash ^= BigInt(byte);
    hash = (hash * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  return hash.toString(16).padStart(16, '0');
}
