import { hostFederationRuntime, type FederationRuntime } from './federationRuntime';

// Remote name → entry URL it was registered with; lives as long as the page.
const registeredRemotes = new Map<string, string>();

export function registerRemoteConflictMessage(name: string, registeredUrl: string, newUrl: string): string {
  return (
    `registerRemote: conflito de configuracao para o remote "${name}". Ja registrado com entry "${registeredUrl}", ` +
    `recebida URL divergente "${newUrl}". Isso indica drift do mfe-registry — resolva a origem (registry/functional-config), ` +
    'nao registre o mesmo nome com URLs diferentes.'
  );
}

/**
 * Registers a remote container with the runtime once. The same name with the
 * same URL is a no-op; with another URL it is a registry error, because the
 * runtime would keep running the code it already loaded under that name.
 */
export function registerRemote(remoteName: string, remoteUrl: string, runtime: () => FederationRuntime = hostFederationRuntime): void {
  if (!remoteName || !remoteUrl) throw new Error('registerRemote precisa de remoteName e remoteUrl');
  const registered = registeredRemotes.get(remoteName);
  if (registered === remoteUrl) return;
  if (registered !== undefined) throw new Error(registerRemoteConflictMessage(remoteName, registered, remoteUrl));
  runtime().registerRemotes([{ name: remoteName, entry: remoteUrl }], { force: false });
  registeredRemotes.set(remoteName, remoteUrl);
}

/** The entry URL a remote name was registered with, if any. */
export function registeredRemoteUrl(remoteName: string): string | undefined {
  return registeredRemotes.get(remoteName);
}
