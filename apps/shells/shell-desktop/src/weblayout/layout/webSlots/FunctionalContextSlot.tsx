import { slotStandIn } from './SlotStandIn';

/** Draws a functional domain's screen. Not built into this shell yet: a stand-in that names it. */
export const FunctionalContextSlot = slotStandIn('FunctionalContextSlot');
