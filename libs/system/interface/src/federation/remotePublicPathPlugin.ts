// A Module Federation runtime plugin for remote micro-frontends, listed in the
// remote's own build (`runtimePlugins`); see README.md of this package.
import { proxiedPublicPath } from './proxiedPublicPath';

declare let __webpack_public_path__: string;

export const REMOTE_PUBLIC_PATH_PLUGIN_NAME = 'mfe-remote-public-path';

/** The src of the remote entry script being evaluated, when the page is a browser. */
function currentScriptSrc(): string {
  if (typeof document === 'undefined') return '';
  const script = document.currentScript;
  return script instanceof HTMLScriptElement ? script.src : '';
}

// Runs while the remote entry script is evaluated, before any chunk of the
// remote is requested: `document.currentScript` is that entry script.
const publicPath = proxiedPublicPath(currentScriptSrc());
if (publicPath !== null) __webpack_public_path__ = publicPath;

export default function remotePublicPathPlugin() {
  return { name: REMOTE_PUBLIC_PATH_PLUGIN_NAME, version: '1' };
}
