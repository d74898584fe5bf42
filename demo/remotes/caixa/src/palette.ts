import { useThemeOptional } from '@mfe/interface';
import { useMemo } from 'react';

export interface CaixaPalette {
  primary: string;
  onPrimary: string;
  surface: string;
  background: string;
  text: string;
  muted: string;
  border: string;
  accent: string;
  radius: number;
  font: string;
}

/** The shell's theme when there is one, else the bakery's own warm colours. */
export function useCaixaPalette(): CaixaPalette {
  const theme = useThemeOptional();
  // One object per theme, so that memoised parts of the till are not drawn again for nothing.
  return useMemo(() => paletteOf(theme), [theme]);
}

function paletteOf(theme: ReturnType<typeof useThemeOptional>): CaixaPalette {
  const colors = theme?.colors;
  return {
    primary: colors?.primary ?? '#8a4b1f',
    onPrimary: colors?.onPrimary ?? '#ffffff',
    surface: colors?.surface ?? '#ffffff',
    background: colors?.surfaceWarm ?? colors?.background ?? '#fbf6ef',
    text: colors?.text ?? '#2b1d12',
    muted: colors?.textSecondary ?? '#7a6a5c',
    border: colors?.border ?? '#eadfd2',
    accent: colors?.accent ?? '#d98b2b',
    radius: theme?.borders?.radiusMd ?? 12,
    font: theme?.typography?.fontFamilyBody ?? 'system-ui, sans-serif',
  };
}
