const MFE_PROXY_PREFIX = /^mfeproxy:\/\/[^/?#]*\/+/i;

/**
 * The public path of a remote whose entry script was loaded through the
 * shell's `mfeproxy` scheme: the directory of the proxied target, encoded as
 * one URI component after "mfeproxy://proxy/", so that every chunk URL the
 * remote builds from it (public path + file name) is a proxied URL too.
 * Null when the script was not loaded through `mfeproxy` or its target cannot
 * be decoded.
 */
export function proxiedPublicPath(scriptSrc: string): string | null {
  const prefix = MFE_PROXY_PREFIX.exec(scriptSrc);
  if (!prefix) return null;
  const encodedTarget = scriptSrc.slice(prefix[0].length).split(/[?#]/, 1)[0] ?? '';
  let target: string;
  try {
    target = decodeURIComponent(encodedTarget);
  } catch {
    return null;
  }
  if (!/^https?:\/\//i.test(target)) return null;
  const directory = target.slice(0, target.lastIndexOf('/') + 1);
  return `mfeproxy://proxy/${encodeURIComponent(directory)}`;
}
