import { useDefinition } from '@mfe/functional-runtime';
import { usePlatform, useRuntimeConfig, type SelectOption } from '@mfe/interface';
import { useState } from 'react';
import { useFormTheme } from '../formTheme';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';
import { isRecord, joinUrl, textOf } from './values';

/** A list of texts; a legacy comma-separated value is split. */
export function readStringList(value: unknown): string[] {
  if (Array.isArray(value)) return value.map(textOf).filter((item) => item !== '');
  if (value === undefined || value === null || value === '') return [];
  if (typeof value === 'string') {
    return value
      .split(',')
      .map((part) => part.trim())
      .filter((part) => part !== '');
  }
  return [textOf(value)];
}

function uniqueNonEmpty(items: string[]): string[] {
  return [...new Set(items.filter((item) => item !== ''))];
}

function catalogOptions(catalog: unknown, valueField: string, displayField: string): SelectOption[] {
  if (!Array.isArray(catalog)) return [];
  const options: SelectOption[] = [];
  for (const item of catalog) {
    if (!isRecord(item)) continue;
    const value = textOf(item[valueField] ?? item.code ?? item.id);
    if (value === '') continue;
    options.push({ value, label: textOf(item[displayField] ?? item[valueField]) || value });
  }
  return options;
}

function StringArrayInput({ ctx }: { ctx: FormInputContext }) {
  const { View, Text, Button, Select, Input } = usePlatform();
  const theme = useFormTheme();
  const env = useRuntimeConfig().env;
  const [typed, setTyped] = useState('');
  const items = readStringList(ctx.value);
  const field = ctx.field;

  const explicit: SelectOption[] =
    ctx.optionItems && ctx.optionItems.length > 0
      ? ctx.optionItems
      : (ctx.options ?? []).map((value) => ({ value, label: value }));
  const definitionRef = typeof field?.definitionRef === 'string' ? field.definitionRef : '';
  const base = env?.['config-manager-url'] ?? '';
  const catalogUrl = explicit.length === 0 && definitionRef && base ? joinUrl(base, `/api/definitions/${definitionRef}`) : '';
  const { definition } = useDefinition<unknown>(catalogUrl);
  const options =
    explicit.length > 0
      ? explicit
      : catalogOptions(
          definition,
          typeof field?.valueField === 'string' ? field.valueField : 'code',
          typeof field?.displayField === 'string' ? field.displayField : 'name',
        );

  const report = (next: string[]) => ctx.onChange(uniqueNonEmpty(next));
  const add = (raw: string) => {
    const value = raw.trim();
    if (value === '' || items.includes(value)) return;
    report([...items, value]);
    setTyped('');
  };

  const { xs, sm } = theme.spacing;
  const thin = theme.borderWidth;
  const inset = theme.shadowInset;
  const { border, surface, textSecondary: secondary } = theme.colors;
  const { xs: fontXs, sm: fontSm } = theme.fontSizes;
  const labelOf = (item: string) => options.find((option) => option.value === item)?.label ?? item;

  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: xs }}>
      {items.length === 0 ? (
        <Text style={{ fontSize: fontXs, color: secondary }}>Nenhum item.</Text>
      ) : (
        <View style={{ display: 'flex', flexDirection: 'row', flexWrap: 'wrap', gap: xs }}>
          {items.map((item, index) => (
            <View
              key={`${item}-${index}`}
              style={{
                display: 'flex',
                flexDirection: 'row',
                gap: xs,
                alignItems: 'center',
                padding: '2px 4px 2px 10px',
                background: surface,
                boxShadow: inset,
                border: `${thin}px solid ${border}`,
                borderRadius: theme.radius.full,
              }}
            >
              <Text style={{ fontSize: fontXs, color: theme.colors.text }}>{labelOf(item)}</Text>
              <Button
                accessibilityLabel={`Remover ${labelOf(item)}`}
                onPress={() => report(items.filter((_, position) => position !== index))}
                style={{ background: 'transparent', border: 'none', padding: '0 4px', lineHeight: 1, fontSize: fontSm, color: secondary }}
              >
                ✕
              </Button>
            </View>
          ))}
        </View>
      )}
      {options.length > 0 ? (
        <Select
          options={[{ value: '', label: '+ Adicionar…' }, ...options.filter((option) => !items.includes(option.value))]}
          value=""
          onValueChange={(value) => add(value)}
          style={ctx.inputStyle}
          testID={`field-${ctx.fieldKey}`}
        />
      ) : (
        <View style={{ display: 'flex', flexDirection: 'row', gap: xs, alignItems: 'center' }}>
          <Input
            value={typed}
            placeholder=""
            onChangeText={setTyped}
            onBlur={() => add(typed)}
            style={{ ...ctx.inputStyle, flex: 1 }}
            testID={`field-${ctx.fieldKey}`}
          />
          <Button
            accessibilityLabel="Adicionar"
            onPress={() => add(typed)}
            style={{
              background: surface,
              boxShadow: inset,
              border: `${thin}px solid ${border}`,
              borderRadius: theme.radius.md,
              padding: `${xs}px ${sm}px`,
              color: theme.colors.accentText,
              fontSize: fontSm,
            }}
          >
            +
          </Button>
        </View>
      )}
    </View>
  );
}

export const stringArrayInput: FormInputDefinition = { kind: 'string-array', render: (ctx) => <StringArrayInput ctx={ctx} /> };
