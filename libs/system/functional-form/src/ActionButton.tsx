import { usePlatform, useTheme, type PlatformStyle } from '@mfe/interface';
import type { ReactNode } from 'react';
import { mergeStyle } from './mergeStyle';
import { NEUTRAL_ERROR_COLOR, numberToken, textToken } from './themeTokens';

export type ActionButtonVariant = 'primary' | 'success' | 'ghost' | 'danger';

export interface ActionButtonProps {
  label: string;
  icon?: ReactNode;
  variant: ActionButtonVariant;
  onPress: () => void;
  disabled?: boolean;
  style?: PlatformStyle;
  textStyle?: PlatformStyle;
  testID?: string;
}

export function ActionButton({ label, icon, variant, onPress, disabled, style, textStyle, testID }: ActionButtonProps) {
  const { Button, View, Text } = usePlatform();
  const theme = useTheme();
  const surface = textToken(theme, 'colors.surface', '#ffffff');
  const error = textToken(theme, 'colors.error', NEUTRAL_ERROR_COLOR);
  const thin = numberToken(theme, 'borders.widthThin', 1);
  const look = {
    primary: { background: textToken(theme, 'colors.primary', '#1d4ed8'), color: surface, border: 'none' },
    success: { background: textToken(theme, 'colors.success', '#2e7d32'), color: surface, border: 'none' },
    ghost: {
      background: surface,
      color: textToken(theme, 'colors.text', '#111111'),
      border: `${thin}px solid ${textToken(theme, 'borders.colorDefault', 'rgba(0,0,0,0.08)')}`,
    },
    danger: { background: surface, color: error, border: `${thin}px solid ${error}` },
  }[variant];
  const xs = numberToken(theme, 'spacing.xs', 4);
  const sm = numberToken(theme, 'spacing.sm', 8);
  const gap = xs + 2;
  return (
    <Button
      testID={testID}
      disabled={disabled}
      onPress={() => {
        if (!disabled) onPress();
      }}
      style={mergeStyle(
        {
          background: look.background,
          border: look.border,
          padding: `${sm}px ${sm + xs + 2}px`,
          borderRadius: numberToken(theme, 'borders.radiusMd', 8) + 2,
          display: 'flex',
          flexDirection: 'row',
          alignItems: 'center',
          gap,
          opacity: disabled ? 0.65 : 1,
          cursor: disabled ? 'default' : 'pointer',
        },
        style,
      )}
    >
      <View style={{ display: 'flex', flexDirection: 'row', alignItems: 'center', gap }}>
        {icon}
        <Text
          style={mergeStyle(
            {
              color: look.color,
              fontSize: numberToken(theme, 'typography.fontSizeSm', 13),
              fontWeight: numberToken(theme, 'typography.fontWeightMedium', 500),
            },
            textStyle,
          )}
        >
          {label}
        </Text>
      </View>
    </Button>
  );
}
