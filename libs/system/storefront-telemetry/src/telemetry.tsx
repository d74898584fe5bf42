import { createContext, useContext, type ReactNode } from 'react';

/** Where storefront events go; the shell that provides it enriches and delivers them. */
export interface ITelemetryCapability {
  /**
   * Fire and forget: never throws into the UI. With `dedupKey` the event
   * counts once per session and key; without it every call is an event.
   */
  track(topic: string, payload?: Record<string, unknown>, dedupKey?: string): void;
}

export const TELEMETRY_CAPABILITY_KIND = 'storefront-telemetry';

export const TelemetryContext = createContext<ITelemetryCapability | null>(null);
TelemetryContext.displayName = 'TelemetryProvider';

export function TelemetryProvider({ telemetry, children }: { telemetry: ITelemetryCapability; children?: ReactNode }) {
  return <TelemetryContext.Provider value={telemetry}>{children}</TelemetryContext.Provider>;
}

export function useTelemetry(): ITelemetryCapability {
  const telemetry = useContext(TelemetryContext);
  if (!telemetry) throw new Error('useTelemetry must be used within a TelemetryProvider');
  return telemetry;
}

/** Null without provider: storefront code then does nothing. */
export function useTelemetryOptional(): ITelemetryCapability | null {
  return useContext(TelemetryContext);
}
