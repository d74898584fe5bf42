const HTTP_URL = /^https?:\/\//i;

/** The federation manifest published beside a remote entry script. */
export function manifestUrlOf(remoteUrl: string): string {
  return new URL('mf-manifest.json', remoteUrl).href;
}

interface AssetGroup {
  sync?: unknown;
  async?: unknown;
}

function names(group: AssetGroup | undefined): string[] {
  return [group?.sync, group?.async].flatMap((list) => (Array.isArray(list) ? list.filter((n): n is string => typeof n === 'string') : []));
}

function assetsOf(item: unknown): string[] {
  if (typeof item !== 'object' || item === null) return [];
  const assets = (item as { assets?: { js?: AssetGroup; css?: AssetGroup } }).assets;
  return [...names(assets?.js), ...names(assets?.css)];
}

/**
 * Absolute HTTP(S) URLs of every chunk and stylesheet the manifest declares
 * for its exposed modules and shared packages. Files resolve against the
 * manifest's public path when that is absolute, else against the remote's
 * own directory; anything that does not end on HTTP(S) is dropped.
 */
export function manifestAssetUrls(manifest: unknown, remoteUrl: string): string[] {
  if (typeof manifest !== 'object' || manifest === null) return [];
  const { metaData, exposes, shared } = manifest as { metaData?: { publicPath?: unknown }; exposes?: unknown; shared?: unknown };
  const publicPath = typeof metaData?.publicPath === 'string' && HTTP_URL.test(metaData.publicPath) ? metaData.publicPath : remoteUrl;
  const files = [exposes, shared].flatMap((list) => (Array.isArray(list) ? list.flatMap(assetsOf) : []));
  const urls = new Set<string>();
  for (const file of files) {
    try {
      const url = new URL(file, publicPath).href;
      if (HTTP_URL.test(url)) urls.add(url);
    } catch {
      /* not a URL: nothing to warm */
    }
  }
  return [...urls];
}
