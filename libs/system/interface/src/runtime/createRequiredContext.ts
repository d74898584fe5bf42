import { createContext, useContext, type Context } from 'react';

export function missingProviderMessage(hookName: string, providerName: string): string {
  return `${hookName} must be used within ${providerName}`;
}

export interface RequiredContext<T> {
  Context: Context<T | null>;
  /** The value, or a throw naming the hook and its provider. */
  useRequired(): T;
  /** The value, or null outside the provider. */
  useOptional(): T | null;
}

/** A context whose hook fails fast when its provider is missing. */
export function createRequiredContext<T>(hookName: string, providerName: string): RequiredContext<T> {
  const Ctx = createContext<T | null>(null);
  Ctx.displayName = providerName;
  return {
    Context: Ctx,
    useRequired() {
      const value = useContext(Ctx);
      if (value === null) throw new Error(missingProviderMessage(hookName, providerName));
      return value;
    },
    useOptional() {
      return useContext(Ctx);
    },
  };
}
