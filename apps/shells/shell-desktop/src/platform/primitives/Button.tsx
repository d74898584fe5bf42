import type { ButtonProps } from '@mfe/interface';

import { rnToDomProps } from './rnToDomProps';

export function Button({ onPress, style, children, ...rest }: ButtonProps) {
  return (
    <button {...rnToDomProps(rest)} type="button" style={style} onClick={() => onPress?.()}>
      {children}
    </button>
  );
}
