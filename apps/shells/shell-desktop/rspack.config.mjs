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
  'react-router': eagerSingleton('7.14.2'),
  'react-router-dom': eagerSingleton('7.14.2'),
  '@mfe/interface': eagerSingleton('0.0.1'),
  // One bridge per page: its pending calls and event listeners are shared by every module.
  '@mfe/desktop': eagerSingleton('0.0.1'),
  '@mfe/functional-runtime': eagerSingleton('0.0.1'),
  '@mfe/functional-form': eagerSingleton('0.0.1'),
  '@mfe/shell-messages': eagerSingleton('0.0.1'),
  '@mfe/storefront-telemetry': eagerSingleton('0.0.1'),
};

// The pairing service and the forms' upload limit, read from the build's environment; the code that
// reads each one holds its default (src/runtime/settings.ts, the forms' upload rules), which applies to a setting
// the environment leaves unset.
const BUILD_SETTINGS = [
  'SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN',
  'SHELL_UPLOAD_MAX_BYTES',
];
const buildSettings = () =>
  Object.fromEntries(
    BUILD_SETTINGS.map((name) => [
      `process.env.${name}`,
      process.env[name] === undefined ? 'undefined' : JSON.stringify(process.env[name]),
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
