import { slotStandIn } from './SlotStandIn';

/** Draws a micro-frontend of the registry. Not built into this shell yet: a stand-in that names it. */
export const FeatureSlot = slotStandIn('FeatureSlot');
