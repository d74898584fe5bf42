import { describe, expect, it } from 'vitest';
import type { FunctionalConfig } from '../config/functionalConfig';
import type { FunctionalService } from '../service/buildFunctionalService';
import { deferred } from '../test-support/deferred';
import { createFunctionalControllerCore, type ControllerInputs } from './functionalControllerCore';

// The controller's rules, without React: answers overtaken by newer requests or by another operator change nothing.
const config: FunctionalConfig = {
  domain: 'customer',
  displayName: 'Clientes',
  serviceId: 'customer-api',
  primaryKey: 'id',
  fields: [{ key: 'name', label: 'Nome', type: 'string' }],
  operations: {},
};

function core(service: FunctionalService, operatorId = 'op-1') {
  const inputs: ControllerInputs = { config, service, routeQuery: {}, platform: null, operatorId };
  return { controller: createFunctionalControllerCore(inputs), inputs };
}

describe('the functional controller core', () => {
  it('an older list answer never replaces a newer one, and another operator supersedes both', async () => {
    const answers = [deferred<unknown>(), deferred<unknown>(), deferred<unknown>()];
    let call = 0;
    const { controller, inputs } = core({ list: () => answers[call++]!.promise });
    let notified = 0;
    controller.subscribe(() => void (notified += 1));

    const first = controller.load();
    const second = controller.load();
    answers[1]!.resolve([{ id: 2, name: 'Bia' }]);
    await second;
    answers[0]!.resolve([{ id: 1, name: 'Ana' }]);
    await first;
    expect(controller.getSnapshot().rows).toEqual([{ id: 2, name: 'Bia' }]);
    expect(notified).toBeGreaterThan(0);

    const third = controller.load();
    controller.setInputs({ ...inputs, operatorId: 'op-2' });
    expect(controller.getSnapshot()).toMatchObject({ rows: [], loaded: false, mode: 'list' });
    answers[2]!.resolve([{ id: 3, name: 'Caio' }]);
    await third;
    expect(controller.getSnapshot().rows).toEqual([]);
  });

  it('a record the operator has left is dropped when its GET answers late', async () => {
    const slow = deferred<unknown>();
    const { controller } = core({ get: ({ id } = {}) => (id === '1' ? slow.promise : Promise.resolve({ id: 2, name: 'Bia' })) });
    const left = controller.select('1');
    await controller.select('2');
    slow.resolve({ id: 1, name: 'Ana' });
    await left;
    expect(controller.getSnapshot()).toMatchObject({ selected: { id: 2 }, selection: { id: '2', status: 'ready' }, draft: { name: 'Bia' } });
  });
});
