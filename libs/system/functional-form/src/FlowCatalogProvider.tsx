import type { PartyType } from '@mfe/functional-runtime';
import { createContext, useContext, type ReactNode } from 'react';

export interface FlowCatalogEntry {
  typeCode: string;
  label: string;
  validator?: string;
  appliesTo?: PartyType[] | undefined;
}

export type FlowCatalogLoader = (segment: string) => Promise<FlowCatalogEntry[]> | FlowCatalogEntry[];

const FlowCatalogContext = createContext<FlowCatalogLoader | null>(null);

/** Mounted by the micro-frontend that knows a domain, so shared inputs read its live catalogs by segment name. */
export function FlowCatalogProvider({ loader, children }: { loader: FlowCatalogLoader; children?: ReactNode }) {
  return <FlowCatalogContext.Provider value={loader}>{children}</FlowCatalogContext.Provider>;
}

export function useFlowCatalogLoader(): FlowCatalogLoader | null {
  return useContext(FlowCatalogContext);
}
