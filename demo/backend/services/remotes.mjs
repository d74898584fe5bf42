// Static hosting of the built sample remotes (demo/remotes/dist, `make remotes`)
// on the back end's own origin, which the development and test builds allow-list.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { conditionalAnswer } from './conditional.mjs';

// From the module's own path: under a browser-like test environment `URL` is not Node's.
export const REMOTES_DIST = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'remotes', 'dist') + path.sep;
export const REMOTES_PATH = '/mfe';

const FOLDER = /^[a-z0-9][a-z0-9-]*$/;
const FILE = /^[A-Za-z0-9_][A-Za-z0-9._-]*\.js$/;
// The federation manifest: the list of a remote's chunks that terminals fetch while online.
const MANIFEST = 'mf-manifest.json';

// Chunk files named after a hash of their content never change under that
// name: terminals keep them without asking. The entry and the manifest keep
// their names across builds, so they are revalidated every time.
const CONTENT_HASHED = /\.[0-9a-f]{8,}\.js$/;
const IMMUTABLE = 'public, max-age=31536000, immutable';

/** Test remotes: a second address for an existing remote (same files, another URL). */
const MIRRORS = { 'caixa-mirror': 'caixa' };

/** @param {import('../server.mjs').DemoBackend} backend */
export function remotesService(backend) {
  let dist = REMOTES_DIST;
  // Test-only remotes built elsewhere, by folder; nothing here unless a test adds it.
  const extraFolders = new Map();
  let served = 0;
  let notModified = 0;
  let bytesServed = 0;

  async function file(request, { folder, file: name }) {
    const manifest = name === MANIFEST;
    if (!FOLDER.test(folder) || !(FILE.test(name) || manifest) || name.includes('..')) return [404, 'arquivo desconhecido'];
    const source = extraFolders.has(folder)
      ? path.join(extraFolders.get(folder), name)
      : path.join(dist, MIRRORS[folder] ?? folder, name);
    try {
      const body = await readFile(source);
      const type = manifest ? 'application/json; charset=utf-8' : 'application/javascript; charset=utf-8';
      const answer = conditionalAnswer(request, body, {
        'content-type': type,
        'cache-control': CONTENT_HASHED.test(name) ? IMMUTABLE : 'no-cache',
      });
      if (answer[0] === 304) {
        notModified += 1;
      } else {
        served += 1;
        bytesServed += body.length;
      }
      return answer;
    } catch {
      return [404, `remote sem o arquivo ${folder}/${name}`];
    }
  }

  return {
    /** @type {import('../server.mjs').DemoRoute[]} */
    routes: [['GET', `${REMOTES_PATH}/:folder/:file`, file]],
    /**
     * The absolute URL of a remote's file on this back end.
     * @param {string} folder
     * @param {string} name
     */
    url: (folder, name = 'remoteEntry.js') => `${backend.origin}${REMOTES_PATH}/${folder}/${name}`,
    /**
     * Serves remotes from another build output (tests).
     * @param {string} directory
     */
    setDist(directory) {
      dist = directory;
    },
    /**
     * Serves the remote `folder` from `directory` too (a test-only remote built outside the demo's remotes).
     * @param {string} folder
     * @param {string} directory
     */
    serveFolder(folder, directory) {
      extraFolders.set(folder, directory);
    },
    /** Files answered in full (200). */
    get filesServed() {
      return served;
    },
    /** Conditional requests answered 304. */
    get filesNotModified() {
      return notModified;
    },
    /** Bytes of the bodies answered in full. */
    get bytesServed() {
      return bytesServed;
    },
  };
}
