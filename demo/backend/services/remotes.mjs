// Static hosting of the built sample remotes (demo/remotes/dist, `make remotes`)
// on the back end's own origin, which the development and test builds allow-list.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// From the module's own path: under a browser-like test environment `URL` is not Node's.
export const REMOTES_DIST = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'remotes', 'dist') + path.sep;
export const REMOTES_PATH = '/mfe';

const FOLDER = /^[a-z0-9][a-z0-9-]*$/;
const FILE = /^[A-Za-z0-9_][A-Za-z0-9._-]*\.js$/;
// The federation manifest: the list of a remote's chunks that terminals fetch while online.
const MANIFEST = 'mf-manifest.json';

/** Test remotes: a second address for an existing remote (same files, another URL). */
const MIRRORS = { 'caixa-mirror': 'caixa' };

export function remotesService(backend) {
  let dist = REMOTES_DIST;
  let served = 0;

  async function file(_request, { folder, file: name }) {
    const manifest = name === MANIFEST;
    if (!FOLDER.test(folder) || !(FILE.test(name) || manifest) || name.includes('..')) return [404, 'arquivo desconhecido'];
    const source = path.join(dist, MIRRORS[folder] ?? folder, name);
    try {
      const body = await readFile(source);
      served += 1;
      const type = manifest ? 'application/json; charset=utf-8' : 'application/javascript; charset=utf-8';
      return [200, body, { 'content-type': type, 'cache-control': 'no-cache' }];
    } catch {
      return [404, `remote sem o arquivo ${folder}/${name}`];
    }
  }

  return {
    routes: [['GET', `${REMOTES_PATH}/:folder/:file`, file]],
    /** The absolute URL of a remote's file on this back end. */
    url: (folder, name = 'remoteEntry.js') => `${backend.origin}${REMOTES_PATH}/${folder}/${name}`,
    /** Serves remotes from another build output (tests). */
    setDist(directory) {
      dist = directory;
    },
    get filesServed() {
      return served;
    },
  };
}
