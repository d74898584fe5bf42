import type { SelectProps } from '@mfe/interface';

import { rnToDomProps } from './rnToDomProps';

export function Select({ options, value, onValueChange, disabled, style, ...rest }: SelectProps) {
  return (
    <select
      {...rnToDomProps(rest)}
      value={value ?? ''}
      disabled={disabled}
      style={style}
      onChange={(event) => onValueChange?.(event.currentTarget.value)}
    >
      {options.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
}
