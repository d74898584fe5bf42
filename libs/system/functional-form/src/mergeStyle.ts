import type { PlatformStyle } from '@mfe/interface';

/** One style record from left to right; absent or false entries are skipped and a later key wins. */
export function mergeStyle(...styles: Array<PlatformStyle | null | undefined | false>): PlatformStyle {
  const merged: PlatformStyle = {};
  for (const style of styles) if (style) Object.assign(merged, style);
  return merged;
}
