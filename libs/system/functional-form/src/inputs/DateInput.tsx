import { parseIsoDate } from '@mfe/functional-runtime';
import { usePlatform } from '@mfe/interface';
import type { FormInputContext, FormInputDefinition } from './formInputRegistry';

function utcDay(epochMs: number): string {
  if (!Number.isFinite(epochMs)) return '';
  const date = new Date(epochMs);
  return Number.isNaN(date.getTime()) ? '' : date.toISOString().slice(0, 10);
}

/** The only form a date input accepts: YYYY-MM-DD, or the empty text. */
export function toIsoDateOnly(value: unknown): string {
  if (value === undefined || value === null || value === '') return '';
  if (typeof value === 'number') return utcDay(value);
  if (typeof value !== 'string') return '';
  if (/^\d{4}-\d{2}-\d{2}/.test(value)) return value.slice(0, 10);
  if (/^\d+$/.test(value)) return utcDay(Number(value));
  const parsed = parseIsoDate(value);
  if (!parsed) return '';
  if (parsed.kind === 'datetime') return utcDay(parsed.instant);
  const { year, month, day } = parsed.date;
  return `${String(year).padStart(4, '0')}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

function DateInput({ ctx }: { ctx: FormInputContext }) {
  const { Input } = usePlatform();
  return (
    <Input
      value={toIsoDateOnly(ctx.value)}
      inputType="date"
      onChangeText={(text) => ctx.onChange(text)}
      style={ctx.inputStyle}
      testID={`field-${ctx.fieldKey}`}
    />
  );
}

export const dateInput: FormInputDefinition = { kind: 'date', render: (ctx) => <DateInput ctx={ctx} /> };
