import { usePlatform } from '@mfe/interface';
import { useFormTheme } from '../formTheme';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';

function BooleanInput({ ctx }: { ctx: FormInputContext }) {
  const { View, Button, Text } = usePlatform();
  const theme = useFormTheme();
  const { primary, surface, border, text } = theme.colors;
  const { xs, sm } = theme.spacing;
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
            borderRadius: theme.radius.md - 2,
            border: `${theme.borderWidth}px solid ${choice.active ? primary : border}`,
            background: choice.active ? primary : surface,
            cursor: 'pointer',
            minWidth: 64,
          }}
        >
          <Text style={{ color: choice.active ? surface : text, fontSize: theme.fontSizes.sm }}>
            {choice.label}
          </Text>
        </Button>
      ))}
    </View>
  );
}

export const booleanInput: FormInputDefinition = { kind: 'boolean', render: (ctx) => <BooleanInput ctx={ctx} /> };
