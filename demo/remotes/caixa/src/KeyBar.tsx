import { usePlatform } from '@mfe/interface';
import { memo } from 'react';

import type { CaixaPalette } from './palette';
import type { KeyHint } from './tillKeys';

/** The function keys of the moment, always on screen. */
function KeyBarView({ hints, palette }: { hints: readonly KeyHint[]; palette: CaixaPalette }) {
  const { View, Text } = usePlatform();
  return (
    <View testID="caixa-keys" style={{ display: 'flex', flexDirection: 'row', flexWrap: 'wrap', gap: 8 }}>
      {hints.map((hint) => (
        <View key={hint.key} style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap: 6, padding: '4px 10px 4px 4px', borderRadius: 8, background: palette.surface, border: `1px solid ${palette.border}`, fontSize: 13 }}>
          <Text style={{ minWidth: 26, textAlign: 'center', padding: '2px 6px', borderRadius: 6, background: palette.text, color: palette.surface, fontWeight: 700, fontSize: 12 }}>{hint.key}</Text>
          <Text>{hint.label}</Text>
        </View>
      ))}
    </View>
  );
}

// Drawn again when the mode changes, not at every scan.
export const KeyBar = memo(KeyBarView);
