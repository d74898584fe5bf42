import { isFeatureModule } from '@mfe/interface';

import { pinEntryIntegrity } from './entryIntegrity';
import { hostIncompatibility, type HostApi } from './hostCompatibility';
import { hostFederationRuntime, type FederationRuntime } from './federationRuntime';
import type { LoadedRemote, MfeEntry } from './mfeEntry';
import { registerRemote } from './registerRemote';
import { RemoteFeatureError } from './remoteFailureText';

const LEGACY_MODULE_PATH = './module';

export function functionalKindMessage(id: string): string {
  return (
    `MFE "${id}" e do kind "functional" e nao pode ser carregado via Module Federation. ` +
    'Use o slot "functional-context" no layout JSON para renderizar dados funcionais.'
  );
}

export const INVALID_ENTRY_MESSAGE = 'MfeEntry invalido: remoteName, remoteUrl e modulePath sao obrigatorios';

/** The declared module first, then the legacy "./module", without "./" and without repeats. */
export function moduleCandidates(modulePath: string): string[] {
  const strip = (path: string) => path.replace(/^\.\//, '');
  return [...new Set([strip(modulePath), strip(LEGACY_MODULE_PATH)])];
}

/** The first own enumerable export that is a feature module. */
export function pickFeatureModule(exported: unknown): LoadedRemote['module'] | undefined {
  if (typeof exported !== 'object' || exported === null) return undefined;
  return Object.values(exported).find(isFeatureModule);
}

/** Message and stack of an error, once each: some engines leave the message out of the stack. */
export function errorDetail(cause: unknown): string {
  if (!(cause instanceof Error)) return String(cause);
  const { message, stack } = cause;
  if (stack && stack.includes(message)) return stack;
  return [message, stack].filter((part) => part).join('\n');
}

/** A module that needs more than this host offers: shown as it is, never mounted. */
export class HostIncompatibleError extends Error {
  override readonly name = 'HostIncompatibleError';
}

/**
 * Loads the remote's feature module. With `host`, a module whose manifest
 * needs a newer host or command groups this host lacks is refused before it
 * mounts, with a message naming the module and the versions.
 */
export async function loadRemoteFeature(
  entry: MfeEntry,
  runtime: () => FederationRuntime = hostFederationRuntime,
  host?: () => Promise<HostApi>,
): Promise<LoadedRemote> {
  if (entry.kind === 'functional') throw new Error(functionalKindMessage(entry.id));
  const { remoteName, remoteUrl, modulePath } = entry;
  if (!remoteName || !remoteUrl || !modulePath) throw new Error(INVALID_ENTRY_MESSAGE);
  registerRemote(remoteName, remoteUrl, runtime);
  pinEntryIntegrity(remoteUrl, entry.integrity);

  let primary: { cause: unknown } | undefined;
  let last: unknown;
  for (const candidate of moduleCandidates(modulePath)) {
    let failure: unknown;
    try {
      const exported = await runtime().loadRemote<unknown>(`${remoteName}/${candidate}`);
      if (!exported) continue;
      const module = pickFeatureModule(exported);
      if (module) {
        const refusal = host ? hostIncompatibility(module.manifest, await host()) : null;
        if (refusal) throw new HostIncompatibleError(refusal);
        return { module };
      }
      failure = new Error(`Modulo ${candidate} carregado mas sem FeatureModule (manifest + FeatureRoot)`);
    } catch (error) {
      if (error instanceof HostIncompatibleError) throw error;
      failure = error;
    }
    primary ??= { cause: failure };
    last = failure;
  }
  const cause = primary ? primary.cause : last;
  throw new RemoteFeatureError(
    `Remote ${remoteName} (${modulePath}) nao exporta FeatureModule valido. ` +
      `Todo MFE deve usar defineFeatureModule e exportar { manifest, FeatureRoot }.`,
    errorDetail(cause),
  );
}
