import { loadRemoteFeature, type LoadedRemote, type MfeEntry } from '@mfe/mfe-loader';

import { toMfeProxyUrl } from '../../platform/host/mfeProxyUrl';
import { hostApi } from './hostApi';

/**
 * Every remote of the shell loads through `mfeproxy`, so the host's allow-list
 * and disk cache apply: the entry is registered under its proxied URL. A
 * module that needs more of the host than this one offers is refused.
 */
export function loadRemoteEntryClient(entry: MfeEntry): Promise<LoadedRemote> {
  if (!entry.remoteName) return loadRemoteFeature(entry);
  const proxied = toMfeProxyUrl(entry.remoteUrl);
  return loadRemoteFeature(proxied === entry.remoteUrl ? entry : { ...entry, remoteUrl: proxied }, undefined, hostApi);
}

/** The same operation under the name exported beside `RemoteMfe`. */
export const loadRemoteEntry = loadRemoteEntryClient;
