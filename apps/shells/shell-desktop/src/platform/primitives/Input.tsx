import type { InputProps } from '@mfe/interface';
import type { ChangeEvent } from 'react';

import { rnToDomProps } from './rnToDomProps';

export function Input({ multiline, inputType, rows, value, placeholder, onChangeText, style, ...rest }: InputProps) {
  const dom = rnToDomProps(rest);
  const onChange = (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => onChangeText?.(event.currentTarget.value);
  if (multiline) {
    return (
      <textarea
        {...dom}
        rows={typeof rows === 'number' ? rows : undefined}
        value={value}
        placeholder={placeholder}
        style={style}
        onChange={onChange}
      />
    );
  }
  return <input {...dom} type={inputType ?? 'text'} value={value} placeholder={placeholder} style={style} onChange={onChange} />;
}
