import { backendUrls } from '../backend/backendServices';
import type { DesignTokens } from '../documents/designTokens';
import { DOCUMENT_SIZE_LIMITS } from './boundedBody';
import { fetchJsonDocument, isRecord } from './fetchDocument';
import {
  designTokensCacheKey,
  parseJsonOrNull,
  readStored,
  resolveTokensStorage,
  writeStored,
  type SystemClientConfig,
} from './tokensStorage';

/** Cached tokens younger than this are used without asking the network. */
export const DESIGN_TOKENS_FRESHNESS_MS = 300_000;

export interface DesignTokensCacheEntry {
  tokens: DesignTokens;
  /** Milliseconds since the epoch. */
  fetchedAt: number;
}

function toCacheEntry(value: unknown): DesignTokensCacheEntry | null {
  if (!isRecord(value) || !isRecord(value.tokens) || typeof value.fetchedAt !== 'number') return null;
  return { tokens: value.tokens as unknown as DesignTokens, fetchedAt: value.fetchedAt };
}

/**
 * Whether a copy fetched at `fetchedAt` may be used without a request. A copy
 * stamped in the future (the clock was set back) is not trusted as fresh.
 */
export function isDesignTokensEntryFresh(fetchedAt: number, now: number): boolean {
  const age = now - fetchedAt;
  return age >= 0 && age <= DESIGN_TOKENS_FRESHNESS_MS;
}

/**
 * The theme's design tokens: a copy younger than five minutes as it is,
 * otherwise from the network, falling back to the stored copy however old.
 */
export async function loadDesignTokens(config: SystemClientConfig, themeId: string): Promise<DesignTokens> {
  const storage = resolveTokensStorage(config);
  const key = designTokensCacheKey(themeId);
  const cached = toCacheEntry(parseJsonOrNull(await readStored(storage, key)));
  if (cached && isDesignTokensEntryFresh(cached.fetchedAt, Date.now())) return cached.tokens;

  try {
    const body = await fetchJsonDocument(backendUrls.designTokens(config.apiUrl, themeId), {
      status: (status) => `Design tokens HTTP ${status} (${themeId})`,
      notJson: () => `Design tokens: JSON invalido (${themeId})`,
    }, { label: `design tokens "${themeId}"`, maxBytes: DOCUMENT_SIZE_LIMITS.designTokens });
    // Anything but an object would crash every themed component and replace a good copy.
    if (!isRecord(body)) throw new Error(`Design tokens: JSON invalido (${themeId})`);
    const tokens = body as unknown as DesignTokens;
    const entry: DesignTokensCacheEntry = { tokens, fetchedAt: Date.now() };
    await writeStored(storage, key, JSON.stringify(entry));
    return tokens;
  } catch (error) {
    if (cached) return cached.tokens;
    throw error;
  }
}
