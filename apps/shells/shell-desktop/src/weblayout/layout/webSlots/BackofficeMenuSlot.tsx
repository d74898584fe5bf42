import { slotStandIn } from './SlotStandIn';

/** Draws the module menu. Not built into this shell yet: a stand-in that names it. */
export const BackofficeMenuSlot = slotStandIn('BackofficeMenuSlot');
