import type { ReactElement } from 'react';
import type { WebSlotProps } from './types';
import { slotStandIn } from './webSlots/SlotStandIn';

/** The operator's account badge. Not built into this shell yet: a stand-in that names it. */
export const UserBadge: (props: WebSlotProps) => ReactElement = slotStandIn('UserBadge');
