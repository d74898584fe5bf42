import { getInstance } from '@module-federation/enhanced/runtime';

/** What the loader needs from the Module Federation runtime. */
export interface FederationRuntime {
  registerRemotes(remotes: { name: string; entry: string }[], options?: { force?: boolean }): void;
  loadRemote<T>(id: string): Promise<T | null>;
}

export const RUNTIME_MISSING_MESSAGE = 'Module Federation runtime nao inicializado (nenhuma instancia host)';

/** The host instance that the shell's build created. */
export function hostFederationRuntime(): FederationRuntime {
  const instance = getInstance();
  if (!instance) throw new Error(RUNTIME_MISSING_MESSAGE);
  return instance;
}
