import { slotStandIn } from './SlotStandIn';

/** Draws a functional domain's form. Not built into this shell yet: a stand-in that names it. */
export const FunctionalFormSlot = slotStandIn('FunctionalFormSlot');
