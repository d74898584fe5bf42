// One rspack configuration per sample remote. A remote takes React, the router
// and the @mfe libraries from the shell as shared singletons and never bundles
// a copy of its own (`import: false`), so the shell's copy is the only one.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { ModuleFederationPlugin } from '@module-federation/enhanced/rspack';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

/** Where `make remotes` writes the built remotes; the demo back end serves them from here. */
export const REMOTES_DIST = path.join(here, 'dist');

const consumed = (requiredVersion = false) => ({ singleton: true, import: false, requiredVersion });
const REACT = consumed('^19.2.0');
export const REMOTE_SHARED = {
  react: REACT,
  'react-dom': REACT,
  'react/jsx-runtime': REACT,
  'react-router': consumed(),
  'react-router-dom': consumed(),
  '@mfe/interface': consumed(),
  '@mfe/desktop': consumed(),
  '@mfe/functional-runtime': consumed(),
  '@mfe/functional-form': consumed(),
  '@mfe/shell-messages': consumed(),
  '@mfe/storefront-telemetry': consumed(),
};

const PUBLIC_PATH_PLUGIN = require.resolve('@mfe/interface/remote-public-path');

/**
 * `folder`: the remote's folder under demo/remotes; `name`: its container
 * name; `exposes`: exposed module → source file (relative to the folder);
 * `context` and `outputPath`: another source folder and output (test-only remotes).
 */
export function remoteConfig(
  { folder, name, exposes, context = path.join(here, folder), outputPath = path.join(REMOTES_DIST, folder) },
  production = true,
) {
  return {
    name: folder,
    context,
    mode: production ? 'production' : 'development',
    entry: {},
    output: {
      path: outputPath,
      // The entry's own address decides where chunks are fetched from; behind
      // mfeproxy the public-path plugin corrects it.
      publicPath: 'auto',
      uniqueName: name,
      filename: '[name].js',
      chunkFilename: '[name].[contenthash:8].js',
      crossOriginLoading: 'anonymous',
      clean: true,
    },
    devtool: false,
    resolve: { extensions: ['.ts', '.tsx', '.js', '.jsx', '.json'] },
    module: {
      rules: [
        {
          test: /\.[jt]sx?$/,
          exclude: /node_modules[\\/](?!@mfe)/,
          loader: 'builtin:swc-loader',
          options: {
            jsc: {
              parser: { syntax: 'typescript', tsx: true },
              transform: { react: { runtime: 'automatic', development: !production } },
              target: 'es2022',
            },
          },
          type: 'javascript/auto',
        },
      ],
    },
    optimization: { chunkIds: 'deterministic', moduleIds: 'deterministic' },
    plugins: [
      new ModuleFederationPlugin({
        name,
        filename: 'remoteEntry.js',
        exposes,
        shared: REMOTE_SHARED,
        shareStrategy: 'version-first',
        runtimePlugins: [PUBLIC_PATH_PLUGIN],
        // mf-manifest.json lists every chunk, so a terminal can fetch them all while online.
        manifest: { fileName: 'mf-manifest.json' },
        dts: false,
      }),
    ],
    performance: { hints: false },
  };
}
