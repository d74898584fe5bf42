import { describe, expect, it } from 'vitest';
import type { FunctionalOperation } from '../config/functionalConfig';
import { getAvailableOperations, getControllerMode, registerControllerMode } from '../index';

const op = (intent?: string): FunctionalOperation => ({ method: 'GET', path: '/x', ...(intent ? { intent } : {}) });
const ops = { list: op('list'), create: op('create'), update: op('update'), remove: op('delete'), archive: op(), approve: op('approve') };

describe('controller modes', () => {
  it.each([
    ['list', ['create']],
    ['view', ['update', 'remove']],
    ['edit', ['update', 'remove']],
    ['create', ['create']],
    ['kanban', ['list', 'create', 'update', 'remove', 'archive', 'approve']],
  ])('%s offers %j, in the order of the operations', (mode, ids) => {
    expect(Object.keys(getAvailableOperations(mode, ops))).toEqual(ids);
  });

  it('only list allows selection', () => {
    expect(['list', 'view', 'edit', 'create'].map((id) => getControllerMode(id)?.allowsSelection)).toEqual([true, false, false, false]);
  });

  it('a later registration replaces a mode', () => {
    registerControllerMode({ id: 'view', availableOperationIntents: ['approve'], allowsSelection: true });
    expect(Object.keys(getAvailableOperations('view', ops))).toEqual(['approve']);
  });
});
