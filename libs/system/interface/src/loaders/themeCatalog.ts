import { backendUrls } from '../backend/backendServices';
import type { SublayoutDefinition } from '../documents/layout';
import { bodyExcerptSuffix, fetchJsonDocument, isRecord } from './fetchDocument';
import type { SystemClientConfig } from './tokensStorage';

/** Theme ids offered by the configuration service; empty on any failure. */
export async function listAvailableThemes(config: SystemClientConfig): Promise<string[]> {
  try {
    const body = await fetchJsonDocument(backendUrls.themeCatalog(config.apiUrl), {
      status: (status) => `HTTP ${status}`,
      notJson: () => 'not JSON',
    });
    const themes = isRecord(body) ? body.themes : undefined;
    return Array.isArray(themes) ? themes.filter((theme): theme is string => typeof theme === 'string') : [];
  } catch {
    return [];
  }
}

export async function listSublayouts(config: SystemClientConfig, themeId: string): Promise<string[]> {
  const body = await fetchJsonDocument(backendUrls.sublayoutList(config.apiUrl, themeId), {
    network: (cause) => `Falha de rede ao listar sublayouts do tema "${themeId}": ${cause}`,
    status: (status, text) => `API de layouts retornou HTTP ${status} para "${themeId}"${bodyExcerptSuffix(text)}`,
    notJson: () => `Resposta invalida (nao e JSON) ao listar sublayouts do tema "${themeId}".`,
  });
  const sublayouts = isRecord(body) ? body.sublayouts : undefined;
  if (!Array.isArray(sublayouts) || sublayouts.length === 0) {
    throw new Error(
      `A API nao retornou layouts para o tema "${themeId}" (esperado { "sublayouts": ["algum-layout", ...] } com pelo menos um item).`,
    );
  }
  return sublayouts as string[];
}

/** Every sublayout of a theme, as sent (members not validated, nothing cached). */
export async function loadFullThemeLayouts(
  config: SystemClientConfig,
  themeId: string,
): Promise<Record<string, SublayoutDefinition>> {
  const body = await fetchJsonDocument(backendUrls.fullThemeLayouts(config.apiUrl, themeId), {
    network: (cause) => `Falha de rede ao carregar layouts completos do tema "${themeId}": ${cause}`,
    status: (status, text) =>
      `API de layouts retornou HTTP ${status} para full theme "${themeId}"${bodyExcerptSuffix(text)}`,
    notJson: () => `Resposta invalida (nao e JSON) ao carregar layouts do tema "${themeId}".`,
  });
  if (!isRecord(body)) throw new Error(`Layouts completos invalidos para o tema "${themeId}".`);
  return body as Record<string, SublayoutDefinition>;
}
