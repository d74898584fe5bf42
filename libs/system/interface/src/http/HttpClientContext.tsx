import { createContext, useContext, type ReactNode } from 'react';
import { buildHttpClient } from './buildHttpClient';
import type { IHttpClient } from './httpTypes';

const HttpClientContext = createContext<IHttpClient | null>(null);
HttpClientContext.displayName = 'HttpClientProvider';

let defaultClient: IHttpClient | null = null;

function getDefaultClient(): IHttpClient {
  defaultClient ??= buildHttpClient();
  return defaultClient;
}

export function HttpClientProvider({ client, children }: { client: IHttpClient; children?: ReactNode }) {
  return <HttpClientContext.Provider value={client}>{children}</HttpClientContext.Provider>;
}

/** The client in context, or a module-wide client without hooks. */
export function useHttpClient(): IHttpClient {
  return useContext(HttpClientContext) ?? getDefaultClient();
}
