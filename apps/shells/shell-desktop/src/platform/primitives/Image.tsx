import type { ImageProps } from '@mfe/interface';

/** Raw properties, so loading hints (`fetchPriority`, `loading`, `srcSet`, `sizes`) reach the element. */
export function Image({ src, alt, onError, style, ...rest }: ImageProps) {
  return <img {...rest} src={src} alt={alt ?? ''} style={style} onError={() => onError?.()} />;
}
