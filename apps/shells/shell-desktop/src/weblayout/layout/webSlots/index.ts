import './builtinSlots';

export { lookupWebSlot, registerWebSlot, resolveWebSlot } from './slotRegistry';
export { readSlotGroupId, renderSlot, renderSlotConfigs } from './slotRenderer';
