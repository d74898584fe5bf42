import { defineConfig } from 'vitest/config';

// One app at a time: each test drives the real executable under Xvfb.
export default defineConfig({
  test: {
    name: 'e2e',
    include: ['tests/**/*.e2e.ts'],
    testTimeout: 60000,
    hookTimeout: 60000,
    pool: 'forks',
    fileParallelism: false,
    maxWorkers: 1,
  },
});
