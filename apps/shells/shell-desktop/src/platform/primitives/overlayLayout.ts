import type { CSSProperties } from 'react';

export interface AnchorRect {
  top: number;
  left: number;
  width: number;
  height: number;
}

export const DEFAULT_DRAWER_WIDTH = '25%';
export const DEFAULT_DRAWER_MIN_WIDTH = 320;
export const DEFAULT_BACKDROP = 'rgba(15,17,21,0.18)';
const DEFAULT_SHARE = 25;

function clampWidth(pixels: number, minWidth: number, rectWidth: number): number {
  // When the region is narrower than the minimum, the minimum wins.
  return Math.max(minWidth, Math.min(pixels, rectWidth));
}

/**
 * Pixels for a number, a share of the region for "N%", pixels for "Npx";
 * any other text is a CSS length used as given. Pixels are clamped.
 */
export function resolveDrawerWidth(width: number | string, minWidth: number, rectWidth: number): number | string {
  if (typeof width === 'number') return clampWidth(width, minWidth, rectWidth);
  const text = width.trim();
  if (text.endsWith('%')) {
    const share = Number.parseFloat(text);
    return clampWidth((rectWidth * (Number.isFinite(share) ? share : DEFAULT_SHARE)) / 100, minWidth, rectWidth);
  }
  if (text.endsWith('px')) {
    const pixels = Number.parseFloat(text);
    if (Number.isFinite(pixels)) return clampWidth(pixels, minWidth, rectWidth);
  }
  return width;
}

/** A fixed layer exactly over the anchor rectangle. */
function coverRect(rect: AnchorRect, zIndex: number): CSSProperties {
  return { position: 'fixed', top: rect.top, left: rect.left, width: rect.width, height: rect.height, zIndex };
}

export function backdropStyle(rect: AnchorRect, color: string, dismissible: boolean): CSSProperties {
  return {
    ...coverRect(rect, 49),
    background: color,
    ...(dismissible ? { cursor: 'pointer' } : null),
  };
}

export function centerLayerStyle(rect: AnchorRect, style: CSSProperties | undefined): CSSProperties {
  return {
    ...coverRect(rect, 50),
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    pointerEvents: 'none',
    ...style,
  };
}

export function centerBoxStyle(rect: AnchorRect): CSSProperties {
  return { pointerEvents: 'auto', maxWidth: rect.width, maxHeight: rect.height, overflow: 'auto' };
}

export interface DrawerOptions {
  side: 'right' | 'left';
  width: number | string;
  minWidth: number;
  /** Width of the window the fixed panel is placed in. */
  viewportWidth: number;
  style: CSSProperties | undefined;
}

export function drawerStyle(rect: AnchorRect, { side, width, minWidth, viewportWidth, style }: DrawerOptions): CSSProperties {
  const edge = side === 'left' ? { left: rect.left } : { right: viewportWidth - (rect.left + rect.width) };
  return {
    position: 'fixed',
    top: rect.top,
    height: rect.height,
    ...edge,
    width: resolveDrawerWidth(width, minWidth, rect.width),
    maxWidth: rect.width,
    zIndex: 50,
    display: 'flex',
    flexDirection: 'column',
    ...style,
  };
}

export function sameRect(a: AnchorRect | null, b: AnchorRect | null): boolean {
  if (a === null || b === null) return a === b;
  return a.top === b.top && a.left === b.left && a.width === b.width && a.height === b.height;
}
