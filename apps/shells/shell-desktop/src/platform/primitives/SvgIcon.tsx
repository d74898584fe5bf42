import type { SvgIconProps } from '@mfe/interface';

import { rnToDomProps } from './rnToDomProps';

export function SvgIcon({ d, size = 16, viewBox = '0 0 24 24', strokeWidth = 1.8, opacity, style, ...rest }: SvgIconProps) {
  const paths = typeof d === 'string' ? [d] : d;
  return (
    <svg
      {...rnToDomProps(rest)}
      width={size}
      height={size}
      viewBox={viewBox}
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      opacity={opacity}
      style={{ flexShrink: 0, ...style }}
    >
      {paths.map((path, index) => (
        <path key={index} d={path} />
      ))}
    </svg>
  );
}
