import type { MfeEntry } from './mfeEntry';
import { registeredRemoteUrl } from './registerRemote';

export interface RemoteUrlChange {
  remoteName: string;
  registeredUrl: string;
  newUrl: string;
}

/**
 * Remote names already registered in this page whose URL the new list no
 * longer carries: a new deployment of that remote. (A list that still holds
 * the registered URL beside another one for the same name is a registry
 * conflict, not a change, and is reported by `registerRemote`.) `toEntryUrl`
 * maps an entry's `remoteUrl` to the URL it is registered under.
 */
export function findRemoteUrlChanges(entries: readonly MfeEntry[], toEntryUrl: (remoteUrl: string) => string = (url) => url): RemoteUrlChange[] {
  const urlsByName = new Map<string, string[]>();
  for (const entry of entries) {
    if (entry.kind === 'functional' || !entry.remoteName || !entry.remoteUrl) continue;
    const urls = urlsByName.get(entry.remoteName) ?? [];
    urls.push(toEntryUrl(entry.remoteUrl));
    urlsByName.set(entry.remoteName, urls);
  }
  const changes: RemoteUrlChange[] = [];
  for (const [remoteName, urls] of urlsByName) {
    const registeredUrl = registeredRemoteUrl(remoteName);
    if (registeredUrl !== undefined && !urls.includes(registeredUrl)) changes.push({ remoteName, registeredUrl, newUrl: urls[0] ?? '' });
  }
  return changes;
}
