import type { ScreenDefinition, SlotConfig } from '@mfe/interface';

import type { MfeEntry } from '@mfe/mfe-loader';
import { safeLocalPath } from '@mfe/interface';
import { isRecord, readString } from '../jsonHelpers';

/** True for "http://" and "https://" targets, whatever their case. */
export function isExternalPath(path: string): boolean {
  return /^https?:\/\//i.test(path);
}

const SLOTS_MOUNTING_A_FEATURE = new Set(['feature-slot', 'functional-context']);

function slotMountsFeature(slot: unknown, featureId: string): boolean {
  if (!isRecord(slot)) return false;
  const props = isRecord(slot.props) ? slot.props : {};
  if (SLOTS_MOUNTING_A_FEATURE.has(String(slot.component)) && typeof props.featureId === 'string' && props.featureId.trim() === featureId) {
    return true;
  }
  return Array.isArray(slot.children) && slot.children.some((child) => slotMountsFeature(child, featureId));
}

function screenMountsFeature(screen: ScreenDefinition, featureId: string): boolean {
  const regions = isRecord(screen.regions) ? Object.values(screen.regions) : [];
  return regions.some((region) => isRecord(region) && Array.isArray(region.slots) && region.slots.some((slot: SlotConfig) => slotMountsFeature(slot, featureId)));
}

/** Where a node's `path` leads: a text target, or undefined when it leads nowhere. */
export function resolvePath(path: unknown, mfeList: readonly MfeEntry[], screens: readonly ScreenDefinition[]): string | undefined {
  if (typeof path === 'string') return path;
  if (!isRecord(path)) return undefined;
  const type = readString(path.type) ?? 'route';
  const fallback = typeof path.fallback === 'string' ? path.fallback : undefined;
  switch (type) {
    case 'home':
      return '/';
    case 'route':
    case 'external':
      return typeof path.value === 'string' ? path.value : undefined;
    case 'screen': {
      const wanted = path.value ?? path.id;
      if (typeof wanted === 'string' && (wanted.startsWith('/') || wanted.startsWith('#'))) return wanted;
      const screen = screens.find((candidate) => candidate.id === wanted);
      return typeof screen?.path === 'string' ? screen.path : fallback;
    }
    case 'mfe': {
      const wanted = path.value ?? path.id;
      const entry = mfeList.find((candidate) => candidate.id === wanted || candidate.label === wanted || candidate.remoteName === wanted);
      if (!entry) return fallback;
      const screen = screens.find((candidate) => screenMountsFeature(candidate, entry.id));
      return typeof screen?.path === 'string' ? screen.path : fallback;
    }
    default:
      return fallback;
  }
}

/** How a resolved target may be drawn; anything not listed is shown as plain text. */
export type LinkTarget =
  | { kind: 'external'; href: string }
  | { kind: 'anchor'; href: string }
  | { kind: 'in-app'; path: string }
  | { kind: 'none' };

/**
 * External links only over https or http, in-page anchors, and in-window
 * paths that pass the access gate's one local-path check ("//host",
 * "/\host" and control characters do not). Other schemes ("javascript:",
 * "data:", "file:") are never links.
 */
export function classifyLinkTarget(target: string | undefined): LinkTarget {
  if (target === undefined) return { kind: 'none' };
  if (isExternalPath(target)) {
    try {
      const url = new URL(target);
      return url.protocol === 'https:' || url.protocol === 'http:' ? { kind: 'external', href: url.href } : { kind: 'none' };
    } catch {
      return { kind: 'none' };
    }
  }
  if (target.startsWith('#')) return { kind: 'anchor', href: target };
  const local = safeLocalPath(target);
  return local === null ? { kind: 'none' } : { kind: 'in-app', path: local };
}
