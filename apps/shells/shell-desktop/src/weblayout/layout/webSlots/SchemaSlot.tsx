import { slotStandIn } from './SlotStandIn';

/** Draws the layout's declarative node trees. Not built into this shell yet: a stand-in that names it. */
export const SchemaSlot = slotStandIn('SchemaSlot');
