import { defaultCurrencyOf, readNumeric } from '@mfe/functional-runtime';
import { usePlatform } from '@mfe/interface';
import { useFormTheme } from '../formTheme';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';
import { formatMaskedAmount, parseDigitsToAmount } from './moneyMask';
import { isRecord, nonBlankText } from './values';

function readAmount(value: unknown): number | null {
  const raw = isRecord(value) ? value.amount : value;
  if (raw === undefined || raw === null || raw === '') return null;
  return readNumeric(raw);
}

function CurrencyInput({ ctx }: { ctx: FormInputContext }) {
  const { View, Input, Select } = usePlatform();
  const theme = useFormTheme();
  const field = ctx.field;
  if (!field) {
    throw new Error(
      `[functional-form] input 'currency' do campo '${ctx.fieldKey}' renderizado sem 'field' — o consumidor precisa repassar a FunctionalFieldDefinition no FormInputContext.`,
    );
  }
  const catalogue = (field.options ?? []).map((option) =>
    typeof option === 'string' ? { value: option, label: option } : { value: option.value, label: option.label },
  );
  if (catalogue.length === 0) {
    throw new Error(
      `[functional-form] campo currency '${field.key}' sem options[] — declare o catálogo de moedas no functional config (ex.: [{"value":"BRL","label":"Real (R$)"}]). Fail-fast, sem default.`,
    );
  }
  const amount = readAmount(ctx.value);
  const currency =
    (isRecord(ctx.value) ? nonBlankText(ctx.value.currency) : undefined) ?? defaultCurrencyOf(field) ?? catalogue[0]!.value;
  return (
    <View style={{ display: 'flex', flexDirection: 'row', gap: theme.spacing.xs, alignItems: 'center' }}>
      <Input
        value={formatMaskedAmount(amount)}
        inputMode="numeric"
        onChangeText={(text) => ctx.onChange({ amount: parseDigitsToAmount(text), currency })}
        style={{ ...ctx.inputStyle, flex: 1.6, textAlign: 'right' }}
        testID={`field-${ctx.fieldKey}`}
      />
      <Select
        options={catalogue}
        value={currency}
        onValueChange={(code) => ctx.onChange({ amount, currency: code })}
        style={{ ...ctx.inputStyle, flex: 1 }}
        testID={`field-${ctx.fieldKey}-currency`}
      />
    </View>
  );
}

function MoneyInput({ ctx }: { ctx: FormInputContext }) {
  const { Input } = usePlatform();
  return (
    <Input
      value={formatMaskedAmount(readAmount(ctx.value))}
      inputMode="numeric"
      onChangeText={(text) => ctx.onChange(parseDigitsToAmount(text))}
      style={{ ...ctx.inputStyle, textAlign: 'right' }}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

export const currencyInput: FormInputDefinition = { kind: 'currency', render: (ctx) => <CurrencyInput ctx={ctx} /> };
export const moneyInput: FormInputDefinition = { kind: 'money', render: (ctx) => <MoneyInput ctx={ctx} /> };
