import type { SlotConfig } from '@mfe/interface';
import { createElement, type ReactNode } from 'react';

import { SlotBoundary } from '../../runtime/SlotBoundary';
import { isRecord, readString } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { resolveWebSlot } from './slotRegistry';

/** The route a slot is drawn for: its boundary starts afresh on another. */
function screenKey({ matchedScreen }: WebSlotProps): string {
  return matchedScreen ? `${matchedScreen.path}${matchedScreen.search}` : '';
}

/**
 * One slot drawn by its resolved renderer inside its own error boundary, so
 * that a renderer that throws takes down only itself.
 */
export function renderSlot(slotProps: WebSlotProps, slot: SlotConfig, key: string, children?: ReactNode): ReactNode {
  const component = typeof slot.component === 'string' ? slot.component : '';
  const variant = typeof slot.variant === 'string' ? slot.variant : '';
  const renderer = resolveWebSlot(component, variant);
  const props: WebSlotProps = {
    ...slotProps,
    config: isRecord(slot.props) ? slot.props : {},
    slot,
    ...(children !== undefined ? { children } : {}),
  };
  if (children === undefined) delete props.children;
  return (
    <SlotBoundary key={key} name={`slot "${component}::${variant}"`} resetKey={screenKey(slotProps)}>
      {createElement(renderer, props)}
    </SlotBoundary>
  );
}

/** The slots in order; nothing for an absent or empty list. Entries that are not records are skipped. */
export function renderSlotConfigs(slotProps: WebSlotProps, slots: readonly SlotConfig[] | undefined, prefix: string): ReactNode {
  if (!Array.isArray(slots) || slots.length === 0) return null;
  return slots.map((slot, index) =>
    isRecord(slot) ? renderSlot(slotProps, slot as unknown as SlotConfig, `${prefix}-${String(slot.component)}-${String(slot.variant)}-${index}`) : null,
  );
}

/** The slot's `props[keyName]`, else its `props.id`, when a non-blank string. */
export function readSlotGroupId(slot: SlotConfig, keyName: 'sectionId' | 'areaId'): string | undefined {
  const props = isRecord(slot.props) ? slot.props : {};
  return readString(props[keyName]) ?? readString(props.id);
}
