import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { rspack } from '@rspack/core';

const here = path.dirname(fileURLToPath(import.meta.url));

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
    devtool: production ? 'source-map' : 'eval-cheap-module-source-map',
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
      new rspack.HtmlRspackPlugin({ template: './public/index.html', inject: false, minify: false }),
      new rspack.DefinePlugin({ 'process.env.NODE_ENV': JSON.stringify(production ? 'production' : 'development') }),
    ],
    performance: { hints: false },
  };
};
