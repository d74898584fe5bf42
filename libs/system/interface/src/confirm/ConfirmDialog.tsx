import { useEffect, type CSSProperties } from 'react';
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

/**
 * While the dialog is open, Escape cancels and Enter confirms, wherever the
 * focus is, except on another button of the page: that one keeps its own Enter.
 */
function useDialogKeys(onAnswer: (confirmed: boolean) => void): void {
  useEffect(() => {
    if (typeof window === 'undefined') return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        onAnswer(false);
      } else if (event.key === 'Enter') {
        const target = event.target;
        const isOtherButton =
          target instanceof HTMLElement && target.closest('button') !== null && target.closest(`[data-testid="${CONFIRM_TEST_ID}"]`) === null;
        if (isOtherButton) return;
        event.preventDefault();
        onAnswer(true);
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [onAnswer]);
}

const CONFIRM_TEST_ID = 'confirm-dialog-confirm';

export interface ConfirmDialogProps {
  options: ConfirmOptions;
  onAnswer: (confirmed: boolean) => void;
}

/** The open confirmation request, drawn with the platform's primitives. */
export function ConfirmDialog({ options, onAnswer }: ConfirmDialogProps) {
  const { Overlay, View, Text, Button } = usePlatform();
  useDialogKeys(onAnswer);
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
          <Button testID={CONFIRM_TEST_ID} autoFocus onPress={() => onAnswer(true)} style={buttonStyle(confirmStyle)}>
            {options.confirmLabel ?? 'Confirmar'}
          </Button>
        </View>
      </View>
    </Overlay>
  );
}
