// The micro-frontend registry of the tenant's terminals. Tests can add the
// remotes that exist only to prove failure handling.
import { PADARIA_REGISTRY } from '../documents/registry.mjs';

/**
 * One micro-frontend of the registry as terminals read it.
 * @typedef {{ id: string; label: string; remoteUrl: string; kind?: string; remoteName?: string; modulePath?: string; [key: string]: unknown }} DemoRegistryEntry
 */

export const TEST_REMOTES = Object.freeze([
  // Its root component throws while rendering.
  { id: 'boom', label: 'Modulo com falha', remoteName: 'pdv_boom', remoteUrl: '/mfe/boom/remoteEntry.js', modulePath: './module' },
  // Nothing is served there: the entry script answers 404.
  { id: 'missing', label: 'Modulo ausente', remoteName: 'pdv_missing', remoteUrl: '/mfe/missing/remoteEntry.js', modulePath: './module' },
  // The till's container name under a second address.
  { id: 'caixa-mirror', label: 'Caixa (copia)', remoteName: 'pdv_caixa', remoteUrl: '/mfe/caixa-mirror/remoteEntry.js', modulePath: './module' },
]);

export function registryService() {
  let status = null;
  /** @type {readonly DemoRegistryEntry[] | null} */
  let entries = null;
  /** @type {DemoRegistryEntry[]} */
  let testRemotes = [];
  const current = () => entries ?? [...PADARIA_REGISTRY, ...testRemotes];
  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [
      [
        'GET',
        '/__service/mfe-registry-api/mfe-registry.json',
        () => (status !== null ? [status, { message: 'registry indisponível' }] : [200, { mfes: current() }]),
      ],
    ],
    /** The entries as served now (remote URLs relative to the back end's origin). */
    entries: current,
    /**
     * Answers the registry with `status` until called with null.
     * @param {number | null} answerStatus
     */
    fail(answerStatus) {
      status = answerStatus;
    },
    /**
     * Serves `list` as the registry's entries (null: the bakery's own).
     * @param {readonly DemoRegistryEntry[] | null} list
     */
    setEntries(list) {
      entries = list;
    },
    /** Lists test remotes after the bakery's own (some ids, or all of them). */
    addTestRemotes(ids = TEST_REMOTES.map((remote) => remote.id)) {
      testRemotes = TEST_REMOTES.filter((remote) => ids.includes(remote.id));
    },
  };
}
