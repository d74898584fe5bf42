import { createContext, useCallback, useContext, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import type { DesignTokens } from '../documents/designTokens';

/**
 * Platform-level UI (the confirmation dialog, overlays) is mounted above the
 * theme provider but must still follow the loaded theme. A theme provider
 * below a relay reports its tokens up to it.
 */
type ReportTheme = (owner: object, tokens: DesignTokens | null) => void;

const ReportThemeContext = createContext<ReportTheme | null>(null);
const RelayedThemeContext = createContext<DesignTokens | null>(null);

interface Reported {
  owner: object;
  tokens: DesignTokens;
}

export function ThemeRelayProvider({ children }: { children?: ReactNode }) {
  const [reported, setReported] = useState<Reported | null>(null);
  const report = useCallback<ReportTheme>((owner, tokens) => {
    setReported((current) => {
      if (tokens) return current?.owner === owner && current.tokens === tokens ? current : { owner, tokens };
      return current?.owner === owner ? null : current;
    });
  }, []);
  return (
    <ReportThemeContext.Provider value={report}>
      <RelayedThemeContext.Provider value={reported?.tokens ?? null}>{children}</RelayedThemeContext.Provider>
    </ReportThemeContext.Provider>
  );
}

/** Used by the theme provider: reports its tokens to the nearest relay while mounted. */
export function useReportThemeToRelay(tokens: DesignTokens): void {
  const report = useContext(ReportThemeContext);
  const owner = useRef({}).current;
  useLayoutEffect(() => {
    if (!report) return undefined;
    report(owner, tokens);
    return () => report(owner, null);
  }, [report, owner, tokens]);
}

/** Tokens reported to the nearest relay, or null. */
export function useRelayedTheme(): DesignTokens | null {
  return useContext(RelayedThemeContext);
}
