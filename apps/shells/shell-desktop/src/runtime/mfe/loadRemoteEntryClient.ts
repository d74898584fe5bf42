import { loadRemoteFeature, type LoadedRemote, type MfeEntry } from '@mfe/mfe-loader';

import { toMfeProxyUrl } from '../mfeProxyUrl';

/**
 * Every remote of the shell loads through `mfeproxy`, so the host's allow-list
 * and disk cache apply: the entry is registered under its proxied URL.
 */
export function loadRemoteEntryClient(entry: MfeEntry): Promise<LoadedRemote> {
  if (!entry.remoteName) return loadRemoteFeature(entry);
  const proxied = toMfeProxyUrl(entry.remoteUrl);
  return loadRemoteFeature(proxied === entry.remoteUrl ? entry : { ...entry, remoteUrl: proxied });
}

/** The same operation under the name exported beside `RemoteMfe`. */
export const loadRemoteEntry = loadRemoteEntryClient;
