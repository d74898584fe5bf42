import { usePlatform, type PlatformStyle } from '@mfe/interface';
import type { ReactNode } from 'react';
import { mergeStyle } from './mergeStyle';
import { useFormTheme } from './formTheme';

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
  const theme = useFormTheme();
  const { surface, error } = theme.colors;
  const thin = theme.borderWidth;
  const look = {
    primary: { background: theme.colors.primary, color: surface, border: 'none' },
    success: { background: theme.colors.success, color: surface, border: 'none' },
    ghost: { background: surface, color: theme.colors.text, border: `${thin}px solid ${theme.colors.border}` },
    danger: { background: surface, color: error, border: `${thin}px solid ${error}` },
  }[variant];
  const { xs, sm } = theme.spacing;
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
          borderRadius: theme.radius.md + 2,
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
              fontSize: theme.fontSizes.sm,
              fontWeight: theme.fontWeights.medium,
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
