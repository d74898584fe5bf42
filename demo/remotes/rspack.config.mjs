// Builds every sample remote into demo/remotes/dist/<folder>/ (`make remotes`).
import { remoteConfig } from './remoteConfig.mjs';

export const SAMPLE_REMOTES = [
  { folder: 'login', name: 'pdv_login', exposes: { './module': './src/index.ts' } },
  { folder: 'caixa', name: 'pdv_caixa', exposes: { './module': './src/index.ts' } },
  { folder: 'promocoes', name: 'pdv_promocoes', exposes: { './module': './src/index.ts' } },
  { folder: 'ajuda', name: 'pdv_ajuda', exposes: { './module': './src/index.ts' } },
  // Test only: its root component throws while rendering.
  { folder: 'boom', name: 'pdv_boom', exposes: { './module': './src/index.ts' } },
];

export default (_env, argv = {}) => SAMPLE_REMOTES.map((remote) => remoteConfig(remote, argv.mode !== 'development'));
