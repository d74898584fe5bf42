import { usePlatform } from '@mfe/interface';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';
import { selectOptionsOf } from './optionItems';
import { textOf } from './values';

function TextInput({ ctx, inputType, defaultMode }: { ctx: FormInputContext; inputType: 'text' | 'email' | 'password'; defaultMode?: string }) {
  const { Input } = usePlatform();
  return (
    <Input
      value={textOf(ctx.value)}
      inputType={inputType}
      inputMode={ctx.inputMode ?? defaultMode}
      onChangeText={(text) => ctx.onChange(text)}
      style={ctx.inputStyle}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

function MultilineInput({ ctx, rows, placeholder }: { ctx: FormInputContext; rows: number; placeholder?: string }) {
  const { Input } = usePlatform();
  return (
    <Input
      value={textOf(ctx.value)}
      multiline
      rows={rows}
      placeholder={placeholder}
      onChangeText={(text) => ctx.onChange(text)}
      style={ctx.inputStyle}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

function SelectInput({ ctx }: { ctx: FormInputContext }) {
  const { Select } = usePlatform();
  return (
    <Select
      options={selectOptionsOf(ctx)}
      value={textOf(ctx.value)}
      onValueChange={(value) => ctx.onChange(value)}
      style={ctx.inputStyle}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

function RadioInput({ ctx }: { ctx: FormInputContext }) {
  const { RadioGroup } = usePlatform();
  const options = selectOptionsOf(ctx);
  if (options.length === 0) {
    throw new Error(
      `[backoffice-ui] form-input 'radio' field '${ctx.fieldKey}' precisa de options. Declare em FunctionalConfig.fields[].options — o MFE não inventa labels.`,
    );
  }
  return (
    <RadioGroup
      name={ctx.fieldKey}
      options={options}
      value={textOf(ctx.value)}
      onValueChange={(value) => ctx.onChange(value)}
      style={ctx.inputStyle}
    />
  );
}

function NumberInput({ ctx, decimal }: { ctx: FormInputContext; decimal: boolean }) {
  const { Input } = usePlatform();
  return (
    <Input
      value={textOf(ctx.value)}
      inputType="text"
      inputMode={decimal ? 'decimal' : ctx.inputMode}
      onChangeText={(text) => ctx.onChange(decimal ? text.replace(/[^\d.,-]/g, '') : text)}
      style={{ ...ctx.inputStyle, textAlign: 'right' }}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

function multiselectText(value: unknown): string {
  if (value === undefined || value === null || value === '') return '';
  return Array.isArray(value) ? value.map(textOf).join(', ') : textOf(value);
}

function MultiselectInput({ ctx }: { ctx: FormInputContext }) {
  const { Input } = usePlatform();
  return (
    <Input
      value={multiselectText(ctx.value)}
      inputType="text"
      onChangeText={(text) =>
        ctx.onChange(
          text
            .split(',')
            .map((part) => part.trim())
            .filter((part) => part !== ''),
        )
      }
      style={ctx.inputStyle}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

export const RICHTEXT_PLACEHOLDER = 'Texto rico — parágrafos, listas Markdown e tags HTML simples são preservados.';

export const textInput: FormInputDefinition = { kind: 'text', render: (ctx) => <TextInput ctx={ctx} inputType="text" /> };
export const emailInput: FormInputDefinition = {
  kind: 'email',
  render: (ctx) => <TextInput ctx={ctx} inputType="email" defaultMode="email" />,
};
export const multilineInput: FormInputDefinition = { kind: 'multiline', render: (ctx) => <MultilineInput ctx={ctx} rows={3} /> };
export const richtextInput: FormInputDefinition = {
  kind: 'richtext',
  render: (ctx) => <MultilineInput ctx={ctx} rows={8} placeholder={RICHTEXT_PLACEHOLDER} />,
};
export const selectInput: FormInputDefinition = { kind: 'select', render: (ctx) => <SelectInput ctx={ctx} /> };
export const radioInput: FormInputDefinition = { kind: 'radio', render: (ctx) => <RadioInput ctx={ctx} /> };
export const numberInput: FormInputDefinition = { kind: 'number', render: (ctx) => <NumberInput ctx={ctx} decimal={false} /> };
export const decimalInput: FormInputDefinition = { kind: 'decimal', render: (ctx) => <NumberInput ctx={ctx} decimal /> };
export const multiselectInput: FormInputDefinition = { kind: 'multiselect', render: (ctx) => <MultiselectInput ctx={ctx} /> };
export const secretInput: FormInputDefinition = { kind: 'secret', render: (ctx) => <TextInput ctx={ctx} inputType="password" /> };
