// Builds every sample remote into demo/remotes/dist/<folder>/ (`make remotes`).
import { remoteConfig } from './remoteConfig.mjs';

export const SAMPLE_REMOTES = [
  { folder: 'login', name: 'demo_login', exposes: { './AuthLogin': './src/index.ts' } },
  { folder: 'caixa', name: 'demo_caixa', exposes: { './module': './src/index.ts' } },
  { folder: 'promo', name: 'demo_promo', exposes: { './module': './src/index.ts' } },
  { folder: 'boom', name: 'demo_boom', exposes: { './module': './src/index.ts' } },
];

export default (_env, argv = {}) => SAMPLE_REMOTES.map((remote) => remoteConfig(remote, argv.mode !== 'development'));
