import type { RegionConfig, ScreenRegionOverride } from '../documents/layout';

/** A screen's region override merged over the layout's region; the override wins every conflict. */
export function mergeRegionConfig(
  base: RegionConfig | undefined,
  override: ScreenRegionOverride | undefined,
): RegionConfig | undefined {
  if (!base && !override) return undefined;
  const merged: RegionConfig = {
    visible: override?.visible ?? base?.visible ?? false,
    slots: override?.slots ?? base?.slots ?? [],
    props: { ...base?.props, ...override?.props },
  };
  const width = override?.width ?? base?.width;
  const collapsible = override?.collapsible ?? base?.collapsible;
  const position = override?.position ?? base?.position;
  if (width !== undefined) merged.width = width;
  if (collapsible !== undefined) merged.collapsible = collapsible;
  if (position !== undefined) merged.position = position;
  return merged;
}
