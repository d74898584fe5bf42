import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ModuleFederationPlugin } from '@module-federation/enhanced/rspack';
import { rspack } from '@rspack/core';

const here = path.dirname(fileURLToPath(import.meta.url));

// Every shared module is a singleton provided eagerly by the shell, so the
// synchronous entry renders without an async boundary.
const eagerSingleton = (version, requiredVersion = false) => ({ singleton: true, eager: true, version, requiredVersion });
const REACT = eagerSingleton('19.2.5', '^19.2.0');
export const SHARED = {
  react: REACT,
  'react-dom': REACT,
  'react/jsx-runtime': REACT,
  'react-router-dom': eagerSingleton('7.14.2'),
  '@mfe/interface': eagerSingleton('0.0.1'),
  // One bridge per page: its pending calls and event listeners are shared by every module.
  '@mfe/desktop': eagerSingleton('0.0.1'),
  '@mfe/functional-runtime': eagerSingleton('0.0.1'),
  '@mfe/functional-form': eagerSingleton('0.0.1'),
  '@mfe/shell-messages': eagerSingleton('0.0.1'),
  '@mfe/storefront-telemetry': eagerSingleton('0.0.1'),
};

// Pairing and vault settings of src/runtime/settings.ts, read from the build's environment.
const BUILD_SETTING_DEFAULTS = {
  SHELL_VAULT_FILE: 'tavrion-pairing.vault',
  SHELL_VAULT_CLIENT: 'tavrion-pairing-client',
  SHELL_VAULT_PASSWORD: 'quorvel-desk-amber-linkage-chests-r7',
  SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN: '',
};
const buildSettings = () =>
  Object.fromEntries(
    Object.entries(BUILD_SETTING_DEFAULTS).map(([name, fallback]) => [
      `process.env.${name}`,
      JSON.stringify(process.env[name] ?? fallback),
    ]),
  );

export default (_env, argv) => {
  const production = argv.mode !== 'development';
  return {
    context: here,
    mode: production ? 'production' : 'development',
    entry: { bundle: './src/main.ts' },
    output: {
      path: path.join(here, 'dist'),
      filename: 'bundle.js',
      chunkFilename: '[id].js',
      publicPath: '/',
      clean: true,
    },
    // Never an eval-* kind: the page's policy grants no 'unsafe-eval'.
    devtool: production ? 'source-map' : 'cheap-module-source-map',
    resolve: { extensions: ['.ts', '.tsx', '.js', '.jsx', '.json'] },
    module: {
      rules: [
        {
          test: /\.[jt]sx?$/,
          exclude: /node_modules/,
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
    optimization: {
      chunkIds: 'natural',
      splitChunks: {
        chunks: 'async',
        cacheGroups: { ui: { test: /[\\/]node_modules[\\/]/, priority: 10, reuseExistingChunk: true } },
      },
    },
    plugins: [
      new ModuleFederationPlugin({
        name: 'shell',
        remotes: {},
        shareStrategy: 'version-first',
        shareScope: 'default',
        shared: SHARED,
        manifest: true,
        dts: false,
      }),
      new rspack.HtmlRspackPlugin({ template: './public/index.html', inject: false, minify: false }),
      new rspack.DefinePlugin({
        'process.env.NODE_ENV': JSON.stringify(production ? 'production' : 'development'),
        ...buildSettings(),
      }),
    ],
    performance: { hints: false },
  };
};
