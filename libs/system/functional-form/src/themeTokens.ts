import type { DesignTokens } from '@mfe/interface';

type TokenValue = string | number;

function tokenAt(theme: DesignTokens | null | undefined, path: string): TokenValue | undefined {
  let current: unknown = theme;
  for (const part of path.split('.')) {
    if (current === null || typeof current !== 'object') return undefined;
    current = (current as Record<string, unknown>)[part];
  }
  return typeof current === 'string' || typeof current === 'number' ? current : undefined;
}

export function requiredToken(theme: DesignTokens | null | undefined, path: string): TokenValue {
  const value = tokenAt(theme, path);
  if (value === undefined) {
    throw new Error(
      `[functional-form] token de tema obrigatório ausente: '${path}'. Declare-o no design-tokens do tema (fail-fast, sem default).`,
    );
  }
  return value;
}

export function optionalToken(theme: DesignTokens | null | undefined, path: string): TokenValue | undefined {
  return tokenAt(theme, path);
}

export function numberToken(theme: DesignTokens | null | undefined, path: string, fallback: number): number {
  const value = tokenAt(theme, path);
  return typeof value === 'number' ? value : fallback;
}

export function textToken(theme: DesignTokens | null | undefined, path: string, fallback: string): string {
  const value = tokenAt(theme, path);
  return typeof value === 'string' && value !== '' ? value : fallback;
}

/** A neutral red for themes that declare no error colour. */
export const NEUTRAL_ERROR_COLOR = '#c62828';
