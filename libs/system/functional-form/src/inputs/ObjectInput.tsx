import { usePlatform } from '@mfe/interface';
import { useEffect, useState } from 'react';
import { useFormTheme } from '../formTheme';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';

function initialText(value: unknown): string {
  if (value === undefined || value === null) return '{}';
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value, null, 2) ?? String(value);
  } catch {
    return String(value);
  }
}

/** A JSON editor: text that does not parse is kept on screen but never reported. */
function ObjectInput({ ctx }: { ctx: FormInputContext }) {
  const { View, Input, Text } = usePlatform();
  const theme = useFormTheme();
  const initial = initialText(ctx.value);
  const [text, setText] = useState(initial);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    setText(initial);
  }, [initial]);

  const onChangeText = (next: string) => {
    setText(next);
    if (next.trim() === '') {
      setError(null);
      ctx.onChange('{}');
      return;
    }
    try {
      JSON.parse(next);
      setError(null);
      ctx.onChange(next);
    } catch (err) {
      setError(err instanceof Error && err.message ? err.message : 'JSON inválido');
    }
  };

  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: 4 }}>
      <Input
        value={text}
        multiline
        rows={6}
        onChangeText={onChangeText}
        style={{ ...ctx.inputStyle, fontFamily: 'monospace' }}
        testID={`field-${ctx.fieldKey}`}
      />
      {error !== null && (
        <Text style={theme.errorText}>
          {`JSON inválido: ${error}`}
        </Text>
      )}
    </View>
  );
}

export const objectInput: FormInputDefinition = { kind: 'object', render: (ctx) => <ObjectInput ctx={ctx} /> };
