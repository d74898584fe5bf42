import { createRegistry } from '@mfe/interface';

import type { WebSlotRenderer } from '../types';
import { SchemaSlot } from './SchemaSlot';

// Module-level: one slot registry per page, filled by the shell's built-in
// slots at load and by library remotes afterwards.
const renderers = createRegistry<WebSlotRenderer>();

const slotKey = (component: string, variant: string) => `${component}::${variant}`;

/** Stores `renderer` under "<component>::<variant>", replacing any earlier one. */
export function registerWebSlot(component: string, variant: string, renderer: WebSlotRenderer): void {
  renderers.register(slotKey(component, variant), renderer);
}

/** The renderer under the exact key, or undefined. */
export function lookupWebSlot(component: string, variant: string): WebSlotRenderer | undefined {
  return renderers.get(slotKey(component, variant));
}

/** The exact renderer, else the component's "default" one, else the schema slot. */
export function resolveWebSlot(component: string, variant: string): WebSlotRenderer {
  return lookupWebSlot(component, variant) ?? lookupWebSlot(component, 'default') ?? SchemaSlot;
}
