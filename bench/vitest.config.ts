import { defineConfig } from 'vitest/config';

// Page-driven benchmarks: they launch the real executable under Xvfb, print
// figures and write them to build/bench-results; they assert nothing about speed.
export default defineConfig({
  test: {
    name: 'bench',
    include: ['*.bench-run.ts'],
    testTimeout: 600000,
    hookTimeout: 120000,
    pool: 'forks',
    fileParallelism: false,
    maxWorkers: 1,
  },
});
