import { createContext, useContext, type ReactNode } from 'react';
import type { RuntimeConfig } from './runtimeTypes';

const RuntimeConfigContext = createContext<RuntimeConfig | null>(null);
RuntimeConfigContext.displayName = 'RuntimeConfigProvider';

const EMPTY_RUNTIME_CONFIG: RuntimeConfig = Object.freeze({});

export const MISSING_RUNTIME_CONFIG_MESSAGE =
  'RuntimeConfig ausente: use RuntimeConfigProvider ou defina __MFE_RUNTIME_CONFIG__.';

/** The configuration a page published on the global object, if any. */
export function readGlobalRuntimeConfig(): RuntimeConfig | null {
  const published = (globalThis as { __MFE_RUNTIME_CONFIG__?: unknown }).__MFE_RUNTIME_CONFIG__;
  return typeof published === 'object' && published !== null && !Array.isArray(published)
    ? (published as RuntimeConfig)
    : null;
}

export function RuntimeConfigProvider({ value, children }: { value: RuntimeConfig; children?: ReactNode }) {
  return <RuntimeConfigContext.Provider value={value}>{children}</RuntimeConfigContext.Provider>;
}

export function useRuntimeConfigOptional(): RuntimeConfig | null {
  return useContext(RuntimeConfigContext) ?? readGlobalRuntimeConfig();
}

export function useRuntimeConfig(): RuntimeConfig {
  return useRuntimeConfigOptional() ?? EMPTY_RUNTIME_CONFIG;
}

export function useRuntimeConfigStrict(): RuntimeConfig {
  const config = useRuntimeConfigOptional();
  if (!config) throw new Error(MISSING_RUNTIME_CONFIG_MESSAGE);
  return config;
}
