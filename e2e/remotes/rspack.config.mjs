// Remotes that exist only for the end-to-end tests (`make e2e-build`): built
// outside the demo's own remotes, served by the demo back end only when a test
// asks for them, never by `make run`.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { remoteConfig } from '../../demo/remotes/remoteConfig.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

/** Where they are built; the tests serve them from here. */
export const TEST_REMOTES_DIST = path.resolve(here, '..', '..', process.env.BUILD ?? 'build', 'e2e-remotes');

export const TEST_ONLY_REMOTES = [
  // A compromised library: tries every route the page has to the device secret.
  { folder: 'intruso', name: 'pdv_intruso', exposes: { './module': './src/index.ts' } },
];

export default (_env, argv = {}) =>
  TEST_ONLY_REMOTES.map((remote) =>
    remoteConfig({ ...remote, context: path.join(here, remote.folder), outputPath: path.join(TEST_REMOTES_DIST, remote.folder) }, argv.mode !== 'development'),
  );
