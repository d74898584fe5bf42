import type { CheckboxProps } from '@mfe/interface';

export function Checkbox({ checked, disabled, onChange, style, ...rest }: CheckboxProps) {
  return (
    <input
      {...rest}
      type="checkbox"
      checked={Boolean(checked)}
      disabled={disabled}
      style={style}
      onChange={(event) => onChange?.(event.currentTarget.checked)}
    />
  );
}
