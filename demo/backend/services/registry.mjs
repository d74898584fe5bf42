// The micro-frontend registry of the tenant's terminals.
import { PADARIA_REGISTRY } from '../documents/registry.mjs';

export function registryService() {
  let status = null;
  let entries = null;
  return {
    routes: [
      [
        'GET',
        '/__service/mfe-registry-api/mfe-registry.json',
        () => (status !== null ? [status, { message: 'registry indisponível' }] : [200, { mfes: entries ?? PADARIA_REGISTRY }]),
      ],
    ],
    /** Answers the registry with `status` until called with null. */
    fail(answerStatus) {
      status = answerStatus;
    },
    /** Serves `list` as the registry's entries (null: the bakery's own). */
    setEntries(list) {
      entries = list;
    },
  };
}
