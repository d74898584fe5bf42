import type { CSSProperties } from 'react';
import { usePlatform } from '../runtime/PlatformContext';
import { useAmbientTheme } from '../runtime/themeLayoutContexts';
import type { ConfirmOptions } from './confirmTypes';
import { resolveConfirmDialogStyle, type ConfirmButtonStyle } from './resolveConfirmDialogStyle';

function buttonStyle(style: ConfirmButtonStyle): CSSProperties {
  return {
    background: style.background,
    color: style.color,
    border: `1px solid ${style.borderColor}`,
    borderRadius: style.borderRadius,
    fontSize: style.fontSize,
    fontWeight: style.fontWeight,
    padding: `${style.paddingY}px ${style.paddingX}px`,
    cursor: 'pointer',
  };
}

export interface ConfirmDialogProps {
  options: ConfirmOptions;
  onAnswer: (confirmed: boolean) => void;
}

/** The open confirmation request, drawn with the platform's primitives. */
export function ConfirmDialog({ options, onAnswer }: ConfirmDialogProps) {
  const { Overlay, View, Text, Button } = usePlatform();
  const style = resolveConfirmDialogStyle(useAmbientTheme());
  const [title, ...bodyLines] = options.message.split('\n');
  const confirmStyle = options.tone === 'danger' ? style.dangerButton : style.confirmButton;

  return (
    <Overlay anchor="viewport" placement="center" backdrop onDismiss={() => onAnswer(false)}>
      <View
        testID="confirm-dialog"
        accessibilityRole="dialog"
        style={{
          display: 'flex',
          flexDirection: 'column',
          background: style.panel.background,
          border: `${style.panel.borderWidth}px solid ${style.panel.borderColor}`,
          borderRadius: style.panel.borderRadius,
          padding: style.panel.padding,
          gap: style.panel.gap,
          minWidth: style.panel.minWidth,
          maxWidth: style.panel.maxWidth,
          boxShadow: style.panel.boxShadow,
        }}
      >
        <View style={{ display: 'flex', flexDirection: 'column', gap: style.lineGap }}>
          <Text testID="confirm-dialog-title" style={style.title}>
            {title}
          </Text>
          {bodyLines.map((line, index) => (
            <Text key={index} testID="confirm-dialog-body" style={style.body}>
              {line}
            </Text>
          ))}
        </View>
        <View style={{ display: 'flex', flexDirection: 'row', justifyContent: 'flex-end', gap: style.buttonGap }}>
          <Button testID="confirm-dialog-cancel" onPress={() => onAnswer(false)} style={buttonStyle(style.cancelButton)}>
            {options.cancelLabel ?? 'Cancelar'}
          </Button>
          <Button testID="confirm-dialog-confirm" onPress={() => onAnswer(true)} style={buttonStyle(confirmStyle)}>
            {options.confirmLabel ?? 'Confirmar'}
          </Button>
        </View>
      </View>
    </Overlay>
  );
}
