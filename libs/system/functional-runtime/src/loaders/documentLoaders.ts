import { DOCUMENT_SIZE_LIMITS, DocumentTooLargeError, readBoundedText } from '@mfe/interface';
import { useEffect, useState } from 'react';
import type { FunctionalConfig } from '../config/functionalConfig';
import { parseFunctionalConfig } from '../config/parseFunctionalConfig';

// Kept for the life of the page; only successful loads are cached.
const configCache = new Map<string, FunctionalConfig>();
const definitionCache = new Map<string, unknown>();

export const CONFIG_LOAD_ERROR = 'Falha ao carregar a configuração da tela.';
export const DEFINITION_LOAD_ERROR = 'Falha ao carregar definições da tela.';

async function fetchJson(url: string, what: string): Promise<unknown> {
  // No authorisation or tenant headers: these documents are public to the terminal.
  const res = await globalThis.fetch(url);
  if (!res.ok) throw new Error(`HTTP ${res.status} ao carregar ${what}: ${url}`);
  return JSON.parse(await readBoundedText(res, DOCUMENT_SIZE_LIMITS.functionalConfig, `${what} ${url}`)) as unknown;
}

async function fetchConfig(url: string): Promise<FunctionalConfig> {
  const config = parseFunctionalConfig(await fetchJson(url, 'functional config'), `functional-config ${url}`);
  configCache.set(url, config);
  return config;
}

/** A catalog for code outside components; failures are not cached. */
export async function fetchDefinition<T = unknown>(url: string): Promise<T> {
  if (definitionCache.has(url)) return definitionCache.get(url) as T;
  const value = await fetchJson(url, 'definition');
  definitionCache.set(url, value);
  return value as T;
}

interface DocumentState<T> {
  url: string;
  value: T | null;
  loading: boolean;
  error: string | null;
}

function useCachedDocument<T>(
  url: string,
  cached: (url: string) => { hit: true; value: T } | { hit: false },
  load: (url: string) => Promise<T>,
  logTag: string,
  userError: string,
): DocumentState<T> {
  const initial = (): DocumentState<T> => {
    if (!url) return { url, value: null, loading: false, error: null };
    const hit = cached(url);
    return hit.hit ? { url, value: hit.value, loading: false, error: null } : { url, value: null, loading: true, error: null };
  };
  const [state, setState] = useState<DocumentState<T>>(initial);

  useEffect(() => {
    if (!url) {
      setState({ url, value: null, loading: false, error: null });
      return undefined;
    }
    const hit = cached(url);
    if (hit.hit) {
      setState({ url, value: hit.value, loading: false, error: null });
      return undefined;
    }
    let cancelled = false;
    setState({ url, value: null, loading: true, error: null });
    load(url).then(
      (value) => {
        if (!cancelled) setState({ url, value, loading: false, error: null });
      },
      (error: unknown) => {
        if (cancelled) return;
        console.error(logTag, url, error);
        // Past the size limit no retry helps: say so rather than the generic failure.
        setState({ url, value: null, loading: false, error: error instanceof DocumentTooLargeError ? error.message : userError });
      },
    );
    return () => {
      cancelled = true;
    };
  }, [url, cached, load, logTag, userError]);

  // A render with a new URL must not show the previous URL's document.
  return state.url === url ? state : initial();
}

export interface FunctionalConfigState {
  config: FunctionalConfig | null;
  loading: boolean;
  error: string | null;
}

function cachedConfig(url: string): { hit: true; value: FunctionalConfig } | { hit: false } {
  const config = configCache.get(url);
  return config ? { hit: true, value: config } : { hit: false };
}

function cachedDefinition(url: string): { hit: true; value: unknown } | { hit: false } {
  return definitionCache.has(url) ? { hit: true, value: definitionCache.get(url) } : { hit: false };
}

export function useFunctionalConfig(url: string): FunctionalConfigState {
  const state = useCachedDocument<FunctionalConfig>(url, cachedConfig, fetchConfig, '[functional-config] load erro:', CONFIG_LOAD_ERROR);
  return { config: state.value, loading: state.loading, error: state.error };
}

export interface DefinitionState<T> {
  definition: T | null;
  loading: boolean;
  error: string | null;
}

/** An empty `url` fetches nothing (the catalog comes from elsewhere). */
export function useDefinition<T = unknown>(url: string): DefinitionState<T> {
  const state = useCachedDocument<unknown>(url, cachedDefinition, fetchDefinition, '[definition] load erro:', DEFINITION_LOAD_ERROR);
  return { definition: state.value as T | null, loading: state.loading, error: state.error };
}
