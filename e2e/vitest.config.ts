import { defineConfig } from 'vitest/config';

import { BalancedSequencer } from './support/balancedSequencer.ts';

// One app at a time per run: each test drives the real executable under Xvfb. `make e2e-test E2E_SHARDS=2` runs the
// files as shards side by side, each in a network namespace of its own (run-shards.sh).
export default defineConfig({
  test: {
    name: 'e2e',
    include: ['tests/**/*.e2e.ts'],
    testTimeout: 60000,
    hookTimeout: 60000,
    pool: 'forks',
    fileParallelism: false,
    maxWorkers: 1,
    sequence: { sequencer: BalancedSequencer },
  },
});
