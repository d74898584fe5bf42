import { usePlatform } from '@mfe/interface';
import type { RefObject } from 'react';

import type { CaixaPalette } from './palette';
import { promptOf, type TillState } from './tillSession';

/**
 * The till's one input line. It is left uncontrolled on purpose: the keys land in the element itself and the
 * session reads it on Enter, so nothing a scanner types can be lost to a render.
 */
export function CodeLine({ inputRef, state, palette }: { inputRef: RefObject<HTMLInputElement | null>; state: TillState; palette: CaixaPalette }) {
  const { View, Text } = usePlatform();
  const mode = state.mode;
  const secret = mode.kind === 'supervisor';
  const tone = state.message?.tone;
  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: 6, padding: 14, background: palette.surface, border: `2px solid ${mode.kind === 'venda' ? palette.border : palette.accent}`, borderRadius: palette.radius }}>
      <View style={{ display: 'flex', flexDirection: 'row', justifyContent: 'space-between', alignItems: 'baseline', gap: 8 }}>
        <Text testID="caixa-prompt" style={{ fontSize: 13, fontWeight: 700, color: palette.muted, textTransform: 'uppercase', letterSpacing: 0.4 }}>
          {promptOf(mode)}
        </Text>
        {state.pendingQuantity !== null && (
          <Text testID="caixa-pending-quantity" style={{ fontWeight: 800, color: palette.primary }}>
            {state.pendingQuantity} ×
          </Text>
        )}
      </View>
      <input
        ref={inputRef}
        data-testid="caixa-code"
        aria-label={promptOf(mode)}
        type={secret ? 'password' : 'text'}
        autoComplete="off"
        spellCheck={false}
        autoFocus
        disabled={mode.kind === 'cartao' || mode.kind === 'finalizando'}
        style={{ fontSize: 26, fontWeight: 600, padding: '10px 12px', borderRadius: 8, border: `1px solid ${palette.border}`, background: palette.background, color: palette.text, fontVariantNumeric: 'tabular-nums', outline: 'none' }}
      />
      <Text
        testID="caixa-message"
        data-tone={tone ?? 'none'}
        role={tone === 'error' ? 'alert' : 'status'}
        style={{ minHeight: 20, fontWeight: 600, color: tone === 'error' ? '#b00020' : tone === 'success' ? '#1b7a3a' : palette.text }}
      >
        {state.message?.text ?? ''}
      </Text>
    </View>
  );
}
