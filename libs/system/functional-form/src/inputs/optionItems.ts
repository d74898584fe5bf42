import type { SelectOption } from '@mfe/interface';
import type { FormInputContext } from './formInputRegistry';

/** `optionItems`, else each of `options` as both value and label. */
export function selectOptionsOf(ctx: FormInputContext): SelectOption[] {
  if (ctx.optionItems && ctx.optionItems.length > 0) return ctx.optionItems;
  return (ctx.options ?? []).map((value) => ({ value, label: value }));
}
