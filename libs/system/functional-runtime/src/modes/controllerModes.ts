import { createRegistry } from '@mfe/interface';
import type { FunctionalOperation } from '../config/functionalConfig';

export interface ControllerModeDefinition {
  id: string;
  availableOperationIntents: string[];
  /** Rows may be selected for bulk actions. */
  allowsSelection: boolean;
}

// No duplicate text: a later registration under the same id replaces the earlier one.
const modes = createRegistry<ControllerModeDefinition>();

export function registerControllerMode(def: ControllerModeDefinition): void {
  modes.register(def.id, def);
}

export function getControllerMode(id: string): ControllerModeDefinition | undefined {
  return modes.get(id);
}

/**
 * The operations a mode offers, in the order of `ops`: those whose intent the
 * mode lists. An unknown mode offers everything; a known one never offers an
 * operation without intent.
 */
export function getAvailableOperations(
  modeId: string,
  ops: Record<string, FunctionalOperation>,
): Record<string, FunctionalOperation> {
  const mode = modes.get(modeId);
  if (!mode) return ops;
  const offered: Record<string, FunctionalOperation> = {};
  for (const [id, op] of Object.entries(ops)) {
    if (typeof op.intent === 'string' && op.intent !== '' && mode.availableOperationIntents.includes(op.intent)) {
      offered[id] = op;
    }
  }
  return offered;
}

registerControllerMode({ id: 'list', availableOperationIntents: ['create'], allowsSelection: true });
registerControllerMode({ id: 'view', availableOperationIntents: ['update', 'delete'], allowsSelection: false });
registerControllerMode({ id: 'edit', availableOperationIntents: ['update', 'delete'], allowsSelection: false });
registerControllerMode({ id: 'create', availableOperationIntents: ['create'], allowsSelection: false });
