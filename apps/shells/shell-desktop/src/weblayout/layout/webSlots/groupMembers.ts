import type { SlotConfig } from '@mfe/interface';

import { isRecord } from '../jsonValues';
import { readSlotGroupId } from './slotRenderer';

/** The child slots of `slot` whose group id (section or area) is `id`. */
export function groupMembers(slot: SlotConfig | undefined, keyName: 'sectionId' | 'areaId', id: string): SlotConfig[] {
  const children = Array.isArray(slot?.children) ? slot.children : [];
  return children.filter((child) => isRecord(child) && readSlotGroupId(child, keyName) === id);
}
