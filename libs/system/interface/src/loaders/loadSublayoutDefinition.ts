import { backendUrls } from '../backend/backendServices';
import type { LayoutShellResponse, SublayoutDefinition } from '../documents/layout';
import { DOCUMENT_SIZE_LIMITS } from './boundedBody';
import { bodyExcerptSuffix, fetchJsonDocument } from './fetchDocument';
import { selectLayoutForShell } from './selectLayoutForShell';
import {
  layoutCacheKey,
  parseJsonOrNull,
  readStored,
  resolveTokensStorage,
  writeStored,
  type SystemClientConfig,
} from './tokensStorage';
import { validateSublayoutDefinition } from './validateSublayoutDefinition';

async function readStoredDefinition(config: SystemClientConfig, key: string, label: string): Promise<SublayoutDefinition | null> {
  const stored = parseJsonOrNull(await readStored(resolveTokensStorage(config), key));
  if (stored === null) return null;
  try {
    return validateSublayoutDefinition(stored, label);
  } catch {
    return null;
  }
}

/**
 * A sublayout definition, network first. Whatever goes wrong — network,
 * status, JSON or validation — the last valid copy stored answers instead.
 */
export async function loadSublayoutDefinition(
  config: SystemClientConfig,
  themeId: string,
  sublayoutId: string,
): Promise<SublayoutDefinition> {
  const label = `${themeId}/${sublayoutId}`;
  const key = layoutCacheKey(themeId, sublayoutId);
  try {
    const body = await fetchJsonDocument(backendUrls.sublayout(config.apiUrl, themeId, sublayoutId), {
      network: (cause) => `Falha de rede ao carregar layout "${label}": ${cause}`,
      status: (status, text) => `API de layouts retornou HTTP ${status} para "${label}"${bodyExcerptSuffix(text)}`,
      notJson: () => `Resposta invalida (nao e JSON) ao carregar layout "${label}".`,
    }, { label: `layout "${label}"`, maxBytes: DOCUMENT_SIZE_LIMITS.layout });
    const definition = validateSublayoutDefinition(body, label);
    await writeStored(resolveTokensStorage(config), key, JSON.stringify(definition));
    return definition;
  } catch (error) {
    const stored = await readStoredDefinition(config, key, label);
    if (stored) return stored;
    throw error;
  }
}

export async function loadLayout(
  config: SystemClientConfig,
  themeId: string,
  sublayoutId: string,
  shell: string,
): Promise<LayoutShellResponse> {
  return selectLayoutForShell(await loadSublayoutDefinition(config, themeId, sublayoutId), shell);
}
