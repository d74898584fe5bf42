import { defineProject } from 'vitest/config';

// The demo's plain ESM (back end and till rules) runs under Node, as it does in `make run`.
export default defineProject({
  test: {
    name: 'demo',
    environment: 'node',
    include: ['till-rules/**/*.test.ts', 'backend/**/*.test.ts'],
    testTimeout: 20000,
  },
});
