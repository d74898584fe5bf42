import { usePlatform, useTheme } from '@mfe/interface';
import { numberToken, textToken } from '../themeTokens';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';

function BooleanInput({ ctx }: { ctx: FormInputContext }) {
  const { View, Button, Text } = usePlatform();
  const theme = useTheme();
  const accent = textToken(theme, 'colors.primary', textToken(theme, 'colors.accent', '#7c3aed'));
  const xs = numberToken(theme, 'spacing.xs', 4);
  const sm = numberToken(theme, 'spacing.sm', 8);
  const surface = textToken(theme, 'colors.surface', '#ffffff');
  const choices = [
    { label: 'Sim', report: 'true', active: ctx.value === true || ctx.value === 'true' },
    { label: 'Não', report: 'false', active: ctx.value === false || ctx.value === 'false' },
  ];
  return (
    <View style={{ display: 'flex', flexDirection: 'row', gap: xs }}>
      {choices.map((choice) => (
        <Button
          key={choice.report}
          testID={`field-${ctx.fieldKey}-${choice.report}`}
          aria-pressed={choice.active}
          onPress={() => ctx.onChange(choice.report)}
          style={{
            padding: `${xs + 2}px ${sm}px`,
            borderRadius: numberToken(theme, 'borders.radiusMd', 8) - 2,
            border: `1px solid ${choice.active ? accent : textToken(theme, 'borders.colorDefault', '#ebebeb')}`,
            background: choice.active ? accent : surface,
            cursor: 'pointer',
            minWidth: 64,
          }}
        >
          <Text style={{ color: choice.active ? surface : textToken(theme, 'colors.text', '#111111'), fontSize: numberToken(theme, 'typography.fontSizeSm', 13) }}>
            {choice.label}
          </Text>
        </Button>
      ))}
    </View>
  );
}

export const booleanInput: FormInputDefinition = { kind: 'boolean', render: (ctx) => <BooleanInput ctx={ctx} /> };
